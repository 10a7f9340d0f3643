#pragma once

#include "controls/mivra_card.h"
#include "data/head_unit.h"
#include "data/storage_device.h"
#include "workflow/app_context.h"
#include "utils/logger.h"

#include <QTimer>
#include <QWidget>

class IconLabel;
class QLabel;
class QMovie;

// One USB stick on the USB step: its name and the verdict of its latest
// check. Every second it checks the stick again against the chosen update,
// unless a check is still running; the owner hears each result.
class MivraUSBStickCard : public QWidget
{
    Q_OBJECT

public:
    MivraUSBStickCard(const AppContext &context, const StorageDevice &usbDevice, bool isSingleUsb, HeadUnit headUnit,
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

    AppContext _context;
    StorageDevice _device;
    bool _isSingleUsb;
    HeadUnit _headUnit;
    Logger &_logger;
    QTimer _timer;
    bool _busy = false;
    bool _failing = false;
    quint64 _generation = 0;
    MivraCard *_card = nullptr;
    QLabel *_name = nullptr;
    QLabel *_spinner = nullptr;
    QMovie *_spinnerMovie = nullptr;
    IconLabel *_readyIcon = nullptr;
    IconLabel *_warningIcon = nullptr;
    QLabel *_status = nullptr;
};
