#pragma once

#include "data/head_unit.h"
#include "workflow/app_context.h"
#include "utils/logger.h"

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

    // The view of the workflow's step at index `step`.
    explicit USBView(const AppContext &context, int step = 2, QWidget *parent = nullptr);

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

    AppContext _context;
    Logger &_logger;
    StepActivity *_activity = nullptr;
    std::shared_ptr<StorageDeviceDetectionService> _service;
    HeadUnit _headUnit = HeadUnit::unknown;
    QTimer _refreshTimer;
    // A listing runs on the device thread; none starts while one is running.
    bool _listing = false;
    // Listings started before the step was left (or entered again) are dropped.
    quint64 _generation = 0;
    QStringList _order;
    QHash<QString, MivraUSBStickCard *> _cards;
    QStackedWidget *_pages = nullptr;
    StepList *_list = nullptr;
    QWidget *_insert = nullptr;
    QLabel *_formats = nullptr;
    QLabel *_minSize = nullptr;
};
