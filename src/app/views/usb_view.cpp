/*
 * Lists the plugged-in sticks while the step is active and keeps the workflow's stick choice in
 * line with them. Entering the step empties the old list and starts a timer; a tick leads through
 * refreshList() and listSticks(), which asks the service on a pool thread, to applyList() back on
 * this thread. There compare() tells what differs, and cards are made, updated or deleted. A
 * card's check result returns through onStickChecked(), which may set the default choice. The
 * workflow's detectedDevices, _order and _cards share the mounting point as key and have to change
 * together.
 */
#include "views/usb_view.h"

#include "components/icon_label.h"
#include "controls/step_list.h"
#include "utils/async.h"
#include "utils/operating_system.h"
#include "utils/translations.h"
#include "views/mivra_usb_stick_card.h"
#include "views/recommended_stick_size.h"
#include "views/step_activity.h"
#include "views/stick_record_text.h"

#include <QCoro/QCoroFuture>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <utility>

namespace {

// A tick that falls while a listing is still running is skipped, so a slow device lengthens this
// interval instead of queueing calls.
constexpr int refreshIntervalMs = 1000;

// The same stick with the same properties; the check result is not compared.
bool sameStick(StorageDevice shown, const StorageDevice &listed)
{
    // The parameter is a copy, so taking over the listed status changes no stored record. Without
    // this, a stick stored as validating would differ from its fresh listing and count as changed.
    shown.setUsbStatus(listed.usbStatus());
    return shown == listed;
}

// What the worker hands back: either the devices or the error, so that a failure crosses the
// thread as a plain value.
struct Listing
{
    QList<StorageDevice> devices;
    std::optional<LogError> error;
};

// Without a device thread of its own the view falls back to Qt's global pool, where a listing and
// a log dump may overlap.
QThreadPool *devicePool(const USBView::Parts &parts)
{
    return parts.deviceThread ? parts.deviceThread : QThreadPool::globalInstance();
}

} // namespace

USBView::USBView(const Parts &parts, int step, QWidget *parent)
    : QWidget(parent), _parts(parts), _logger(Logger::get(QStringLiteral("USBView")))
{
    setObjectName(QStringLiteral("USBView"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _pages = new QStackedWidget(this);
    _list = new StepList(*parts.theme, _pages);
    _list->setObjectName(QStringLiteral("usbList"));
    _list->setAccessibleName(translate(QStringLiteral("stepperUsb")));
    // Needs _pages, which becomes the panel's parent, and sets _formats and _minSize, which
    // enter() fills.
    _insert = makeInsertMessage();
    _pages->addWidget(_insert);
    _pages->addWidget(_list);
    layout->addWidget(_pages);
    connect(&_refreshTimer, &QTimer::timeout, this, &USBView::refreshList);
    _activity = new StepActivity(
        parts.stepper, step, [this] { enter(); }, [this] { leave(); }, this);
    // No stick is known yet, so this shows the insert message.
    refresh();
    // Built while the stepper stands on the step: the page was built again (a
    // new language), and the stick chosen stays.
    _keepChoice = parts.stepper->currentStep() == step;
    // Comes last because enter() uses the pages, both value labels and _keepChoice.
    _activity->start();
}

// Builds the page shown while there is no stick. The formats and minimum size labels stay blank
// here, since they depend on the vehicle and update chosen when the step is entered.
QWidget *USBView::makeInsertMessage()
{
    const ThemeController &theme = *_parts.theme;
    const QColor colour = theme.colors().secondaryText();
    const QString textColour = QStringLiteral("color: %1;").arg(colour.name());
    auto *panel = new QWidget(_pages);
    panel->setObjectName(QStringLiteral("insertUsbMessage"));
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(48, 24, 48, 24);
    column->setSpacing(16);
    column->addStretch(1);
    auto *title = new QLabel(translate(QStringLiteral("usbMessageInsertUSB")), panel);
    title->setObjectName(QStringLiteral("insertUsbTitle"));
    title->setFont(theme.fonts().regular().titleSmall());
    title->setStyleSheet(textColour);
    title->setAlignment(Qt::AlignHCenter);
    title->setWordWrap(true);
    column->addWidget(title);
    column->addWidget(new IconLabel(theme.icons().usb_stick_regular(), 46, colour, panel), 0, Qt::AlignHCenter);

    auto *columns = new QHBoxLayout;
    columns->setSpacing(24);
    columns->addStretch(1);
    // The value label arrives with the panel as its parent; adding it to the cell's layout moves
    // it into the cell.
    auto addColumn = [&](const QString &headingKey, QLabel *value) {
        auto *cell = new QWidget(panel);
        cell->setFixedWidth(200);
        auto *box = new QVBoxLayout(cell);
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(4);
        auto *heading = new QLabel(translate(headingKey), cell);
        QFont bold = theme.fonts().regular().bodyMedium();
        bold.setWeight(QFont::Bold);
        heading->setFont(bold);
        heading->setStyleSheet(textColour);
        heading->setAlignment(Qt::AlignHCenter);
        heading->setWordWrap(true);
        box->addWidget(heading);
        value->setFont(theme.fonts().regular().bodyMedium());
        value->setStyleSheet(textColour);
        value->setAlignment(Qt::AlignHCenter);
        value->setWordWrap(true);
        box->addWidget(value);
        box->addStretch(1);
        columns->addWidget(cell);
    };
    auto divider = [&] {
        auto *line = new QFrame(panel);
        line->setFixedSize(1, 40);
        line->setStyleSheet(QStringLiteral("background: %1;").arg(theme.colors().divider().name()));
        columns->addWidget(line, 0, Qt::AlignVCenter);
    };
    addColumn(QStringLiteral("usbMessageContent"), new QLabel(translate(QStringLiteral("usbMessageEmpty")), panel));
    divider();
    _formats = new QLabel(panel);
    _formats->setObjectName(QStringLiteral("usbFormats"));
    addColumn(QStringLiteral("usbMessageFormats"), _formats);
    divider();
    _minSize = new QLabel(panel);
    _minSize->setObjectName(QStringLiteral("usbMinSize"));
    addColumn(QStringLiteral("usbMessageMinSize"), _minSize);
    columns->addStretch(1);
    column->addLayout(columns);
    column->addStretch(1);
    return panel;
}

// Sorts a new listing into added, changed and removed by mounting point. With A and B shown, and A
// with another property plus C listed, the result is C added, A changed and B removed. If a
// mounting point is listed twice, the first entry counts.
USBView::Changes USBView::compare(const QMap<QString, StorageDevice> &shown, const QList<StorageDevice> &devices)
{
    Changes changes;
    QSet<QString> listed;
    for (const StorageDevice &device : devices) {
        const QString &mountingPoint = device.mountingPoint();
        if (listed.contains(mountingPoint))
            continue; // a mounting point names one stick
        listed.insert(mountingPoint);
        const auto known = shown.constFind(mountingPoint);
        if (known == shown.cend())
            changes.added << device;
        else if (!sameStick(*known, device))
            changes.changed << device;
    }
    // Walks the shown sticks after the whole listing is read, because only then is it known which
    // are missing.
    for (auto it = shown.cbegin(); it != shown.cend(); ++it)
        if (!listed.contains(it.key()))
            changes.removed << it.key();
    return changes;
}

// Starts a visit from nothing: service, head unit and requirement texts are read anew, since the
// vehicle and update may differ from the last visit.
void USBView::enter()
{
    if (_parts.keepAwake)
        _parts.keepAwake->release();
    // Without a service, refreshList() and logDeviceDump() return at once and the insert message
    // stays.
    _service = _parts.storageDeviceService ? _parts.storageDeviceService() : nullptr;
    const auto &vehicle = _parts.views->selectedVehicle;
    _headUnit = vehicle && _parts.updates->fullUpdatesByVin.contains(vehicle->vin())
                  ? _parts.updates->fullUpdatesByVin.value(vehicle->vin()).headUnit()
                  : HeadUnit::unknown;
    clearCards();
    // Emptied together with the cards, so that the first listing reports each stick as added and
    // gives it a new card and check.
    _parts.views->detectedDevices.clear();
    logDeviceDump();
    const QString formats = FileSystems::formattedFileSystems(
        HeadUnits::fileSystemsByHeadUnitAndPlatform(_headUnit, operatingSystemName()));
    _formats->setText(formats.isEmpty() ? QStringLiteral("-") : formats);
    // With no update chosen the size text is made from nullopt instead of a length.
    const auto &update = _parts.views->selectedUpdate;
    _minSize->setText(recommendedStickSizeText(update ? std::optional<qint64>(update->contentLength()) : std::nullopt)
                      + QStringLiteral(" GB"));
    // A listing still running from an earlier visit carries a lower number, and its result is
    // dropped when it arrives.
    ++_generation;
    refresh();
    // After this turn of the event loop, like every step's default.
    QTimer::singleShot(0, this, [this] {
        // The step may have been left between the scheduling and this call.
        if (!_activity->isActive())
            return;
        // The exchange clears the flag, so the choice survives one entry after a rebuild and later
        // entries reset it.
        if (!std::exchange(_keepChoice, false))
            _parts.views->resetUsbSelection();
        // Lists at once instead of waiting a full interval for the first tick.
        refreshList();
    });
    _refreshTimer.start(refreshIntervalMs);
}

void USBView::leave()
{
    _refreshTimer.stop();
    // Makes a listing that is still under way outdated, even if the step is entered again before
    // it ends.
    ++_generation;
    clearCards(); // their checks stop with them; the list of sticks stays for the copy step
}

void USBView::clearCards()
{
    // Deletes the cards but leaves their pointers in the hash, hence the clear() that follows.
    qDeleteAll(_cards);
    _cards.clear();
    _order.clear();
}

void USBView::refreshList()
{
    if (_listing || !_service)
        return;
    _listing = true;
    Async::launch(listSticks(_generation), QStringLiteral("the stick list")); // the list arrives on this thread
}

// Runs one listing on the pool and resumes on the view's thread. The generation is the one current
// at the start and tells afterwards whether the result still belongs to this visit.
QCoro::Task<> USBView::listSticks(quint64 generation)
{
    const auto alive = Async::guard(this);
    // The worker holds its own reference, so the service outlives the call even if the view goes
    // or enter() replaces _service.
    std::shared_ptr<StorageDeviceDetectionService> service = _service;
    auto listing = QtConcurrent::run(devicePool(_parts), [service] {
        Listing result;
        try {
            result.devices = service->getUsbStorageDevices();
        } catch (const std::exception &error) {
            result.error = LogError(error);
        }
        return result;
    });
    const Listing result = co_await std::move(listing);
    // The view may have been destroyed during the wait; no member may be touched before this test.
    if (!alive)
        co_return;
    // Cleared before the outdated result is dropped. After the return below it would stay set, and
    // no listing would ever start again.
    _listing = false;
    if (generation != _generation || !_activity->isActive())
        co_return;
    // A failed listing is not an empty one: the sticks shown stay as they are and the next tick
    // tries again.
    if (result.error) {
        _logger.severe(QStringLiteral("Error refreshing USB list"), result.error);
        logDeviceDump();
        refresh();
        co_return;
    }
    applyList(result.devices);
}

void USBView::applyList(const QList<StorageDevice> &devices)
{
    MivraViewsController &views = *_parts.views;
    // Worked out before detectedDevices is touched, so the steps below all refer to the same
    // earlier state.
    const Changes changes = compare(views.detectedDevices, devices);
    if (!changes.added.isEmpty()) {
        _logger.info(QStringLiteral("New USB drive detected:"));
        for (const StorageDevice &device : changes.added)
            _logger.info(stickRecordText(device));
        logDeviceDump();
        for (const StorageDevice &device : changes.added) {
            StorageDevice shown = device;
            // Stored as validating until the card's check reports through onStickChecked().
            shown.setUsbStatus(USBStatus::validating);
            views.detectedDevices.insert(device.mountingPoint(), shown);
            _order << device.mountingPoint();
            auto *card = new MivraUSBStickCard(_parts, device, false, _headUnit);
            connect(card, &MivraUSBStickCard::checked, this, &USBView::onStickChecked);
            _cards.insert(device.mountingPoint(), card);
            _list->addCard(card);
        }
    }
    if (!changes.removed.isEmpty()) {
        // The texts are gathered first, because the records they describe are removed below.
        QStringList texts;
        for (const QString &mountingPoint : changes.removed)
            texts << stickRecordText(views.detectedDevices.value(mountingPoint));
        _logger.info(QStringLiteral("USB drive not found (might have been removed, formatted, etc): ")
                     + texts.join(QStringLiteral(", ")));
        for (const QString &text : std::as_const(texts))
            _logger.info(text);
        logDeviceDump();
        bool selectedGone = false;
        for (const QString &mountingPoint : changes.removed) {
            views.detectedDevices.remove(mountingPoint);
            _order.removeAll(mountingPoint);
            // take() drops the hash entry along with the card, so no pointer to a deleted card
            // remains.
            delete _cards.take(mountingPoint);
            selectedGone = selectedGone || mountingPoint == views.selectedUsbPath;
        }
        // A stick that is gone cannot be copied to: next must not stay enabled for it.
        if (selectedGone)
            views.resetUsbSelection();
    }
    for (const StorageDevice &device : changes.changed) {
        views.detectedDevices.insert(device.mountingPoint(), device);
        if (MivraUSBStickCard *card = _cards.value(device.mountingPoint()))
            card->setDevice(device);
        // The choice was made for the stick's former properties, so it does not carry over.
        if (device.mountingPoint() == views.selectedUsbPath)
            views.resetUsbSelection();
    }
    refresh();
}

void USBView::logDeviceDump()
{
    if (!_service)
        return;
    auto dumping = QtConcurrent::run(devicePool(_parts), [service = _service] { service->logStorageDeviceDump(); });
    Q_UNUSED(dumping); // for the log only: nobody waits for it
}

// Stores a card's result and then settles the choice. A chosen stick that fails loses the choice;
// otherwise the first stick in _order is offered as default. One good stick gives (true, true,
// first); with two sticks the first argument is false.
void USBView::onStickChecked(const QString &mountingPoint, USBStatus status)
{
    MivraViewsController &views = *_parts.views;
    // The test matters because operator[] would insert an empty record for a stick already
    // removed.
    if (views.detectedDevices.contains(mountingPoint))
        views.detectedDevices[mountingPoint].setUsbStatus(status);
    if (status != USBStatus::allGood && views.selectedUsbPath == mountingPoint) {
        views.resetUsbSelection();
    } else if (views.detectedDevices.isEmpty() || _order.isEmpty()) {
        views.resetUsbSelection();
    } else {
        // Only the first stick listed can be the default.
        const StorageDevice first = views.detectedDevices.value(_order.constFirst());
        views.setDefaultSelectedUSB(_order.size() == 1, first.usbStatus() == USBStatus::allGood, first);
    }
    refresh();
}

// Picks the page by whether _order is empty and tells the cards whether theirs is the lone stick,
// which changes as others come and go.
void USBView::refresh()
{
    _pages->setCurrentWidget(_order.isEmpty() ? _insert : static_cast<QWidget *>(_list));
    for (MivraUSBStickCard *card : std::as_const(_cards))
        card->setSingleUsb(_order.size() == 1);
}
