#pragma once

#include "controllers/mivra_views_controller.h"
#include "controls/mivra_card.h"
#include "data/head_unit.h"
#include "data/storage_device.h"
#include "service/stick_check.h"
#include "workflow/copy_job.h"
#include "themes/theme_controller.h"
#include "utils/logger.h"

#include <QTimer>
#include <QWidget>

class ElidedLabel;
class UnfinishedCopyAction;
class IconLabel;
class QLabel;
class QMovie;

// One USB stick on the USB step: its name and the verdict of its latest
// check. Every second it checks the stick again against the chosen update,
// unless a check is still running; the owner hears each result. A stick
// refused as not empty only for what an interrupted copy of the update left
// offers to remove that.
class MivraUSBStickCard : public QWidget
{
    Q_OBJECT

public:
    // What the widget uses, taken from the app's context or a larger screen's parts.
    struct Parts
    {
        const ThemeController *theme = nullptr;
        MivraViewsController *views = nullptr;
        MivraStepperController *stepper = nullptr;
        StickCheck checkUsbStatus;
        std::shared_ptr<CopyJob> copyJob; // none: no unfinished copy is looked for

        Parts() = default;
        template <class Source>
        Parts(const Source &source)
            : theme(source.theme), views(source.views), stepper(source.stepper), checkUsbStatus(source.checkUsbStatus),
              copyJob(source.copyJob)
        {
        }
    };

    MivraUSBStickCard(const Parts &parts, const StorageDevice &usbDevice, bool isSingleUsb, HeadUnit headUnit,
                      QWidget *parent = nullptr);

    const StorageDevice &device() const { return _device; }
    // A new record of the same stick (its properties changed); a check of the
    // old record still running no longer counts.
    void setDevice(const StorageDevice &device);
    void setSingleUsb(bool isSingleUsb);
    bool isBusy() const { return _busy; }
    bool isSelectable() const;
    MivraCard *card() const { return _card; }
    QString statusText() const;
    void refresh();

signals:
    void checked(const QString &mountingPoint, USBStatus status);

private:
    void tick();
    QCoro::Task<> check(StorageDevice device, std::optional<qint64> contentLength, quint64 generation);
    void onTap();

    Parts _parts;
    StorageDevice _device;
    bool _isSingleUsb;
    HeadUnit _headUnit;
    Logger &_logger;
    QTimer _timer;
    bool _busy = false;
    bool _failing = false;
    quint64 _generation = 0;
    MivraCard *_card = nullptr;
    ElidedLabel *_name = nullptr;
    ElidedLabel *_details = nullptr;
    QLabel *_spinner = nullptr;
    QMovie *_spinnerMovie = nullptr;
    IconLabel *_readyIcon = nullptr;
    IconLabel *_warningIcon = nullptr;
    QLabel *_status = nullptr;
    UnfinishedCopyAction *_unfinished = nullptr;
};
