#pragma once

#include "components/mivra_stepper_controller.h"
#include "controllers/mivra_updates_controller.h"
#include "controllers/mivra_views_controller.h"
#include "data/head_unit.h"
#include "service/stick_check.h"
#include "service/storage_device_detection_service.h"
#include "themes/theme_controller.h"
#include "utils/keep_awake_lock.h"
#include "utils/logger.h"

#include "workflow/copy_job.h"

#include <QThreadPool>
#include <QTimer>
#include <QWidget>

class MivraUSBStickCard;
class QLabel;
class QStackedWidget;
class StepActivity;
class StepList;

// The third step: the USB sticks plugged in, listed again every second, each
// checked against the chosen update; a lone stick that passes is chosen by
// itself. With no stick it says what kind of stick is needed.
class USBView : public QWidget
{
    Q_OBJECT

public:
    // How a new device list differs from the sticks shown.
    struct Changes
    {
        QList<StorageDevice> added;   // in the list's order
        QStringList removed;          // mounting points
        QList<StorageDevice> changed; // same mounting point, other properties
    };

    // What the widget uses, taken from the app's context or a larger screen's parts.
    struct Parts
    {
        const ThemeController *theme = nullptr;
        MivraStepperController *stepper = nullptr;
        MivraViewsController *views = nullptr;
        MivraUpdatesController *updates = nullptr;
        KeepAwakeLock *keepAwake = nullptr;
        QThreadPool *deviceThread = nullptr;
        std::function<std::shared_ptr<StorageDeviceDetectionService>()> storageDeviceService;
        StickCheck checkUsbStatus;
        std::shared_ptr<CopyJob> copyJob; // what an interrupted copy left

        Parts() = default;
        template <class Source>
        Parts(const Source &source)
            : theme(source.theme), stepper(source.stepper), views(source.views), updates(source.updates),
              keepAwake(source.keepAwake), deviceThread(source.deviceThread),
              storageDeviceService(source.storageDeviceService), checkUsbStatus(source.checkUsbStatus),
              copyJob(source.copyJob)
        {
        }
    };

    // The view of the workflow's step at index `step`.
    explicit USBView(const Parts &parts, int step = 2, QWidget *parent = nullptr);

    static Changes compare(const QMap<QString, StorageDevice> &shown, const QList<StorageDevice> &devices);
    // Mounting points of the sticks shown, in the order they were first seen.
    const QStringList &order() const { return _order; }
    MivraUSBStickCard *card(const QString &mountingPoint) const { return _cards.value(mountingPoint); }
    void refresh();

private:
    void enter();
    void leave();
    void clearCards();
    void refreshList();
    QCoro::Task<> listSticks(quint64 generation);
    void applyList(const QList<StorageDevice> &devices);
    void logDeviceDump();
    void onStickChecked(const QString &mountingPoint, USBStatus status);
    QWidget *makeInsertMessage();

    Parts _parts;
    Logger &_logger;
    StepActivity *_activity = nullptr;
    std::shared_ptr<StorageDeviceDetectionService> _service;
    HeadUnit _headUnit = HeadUnit::unknown;
    QTimer _refreshTimer;
    // A listing runs on the device thread; none starts while one is running.
    bool _listing = false;
    // Listings started before the step was left (or entered again) are dropped.
    quint64 _generation = 0;
    bool _keepChoice = false;
    QStringList _order;
    QHash<QString, MivraUSBStickCard *> _cards;
    QStackedWidget *_pages = nullptr;
    StepList *_list = nullptr;
    QWidget *_insert = nullptr;
    QLabel *_formats = nullptr;
    QLabel *_minSize = nullptr;
};
