/*
 * Shows one stick and keeps its verdict current. A timer calls tick(), which starts the check()
 * coroutine with copies of the record and of the chosen update's size; the result goes into
 * _device, refresh() redraws the card and checked() is emitted. _busy keeps checks from
 * overlapping, and _generation ties a check to the record it was started for, so a result that
 * arrives after setDevice() is discarded. A tap goes to the shared views controller, whose changed
 * signal leads back to refresh().
 */
#include "views/mivra_usb_stick_card.h"

#include "components/icon_label.h"
#include "controls/elided_label.h"
#include "controls/text_label.h"
#include "themes/mivra_images.h"
#include "utils/async.h"
#include "utils/file_size_converter.h"
#include "utils/operating_system.h"
#include "utils/translations.h"
#include "views/recommended_stick_size.h"
#include "views/stick_record_text.h"
#include "views/stick_verdict_text.h"
#include "views/unfinished_copy_action.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMovie>
#include <QVBoxLayout>

namespace {

// Ticks that find a check still running are skipped, so slow checks lower the rate instead of
// queueing up.
constexpr int checkIntervalMs = 1000;

// "59.60 GB · exFAT · /media/user/MAPSTICK"; a stick without a label is
// already shown by where it is mounted.
QString detailsText(const StorageDevice &device)
{
    QStringList parts;
    // A negative size leaves the part out, while a size of 0 is still shown.
    if (device.totalSpace() >= 0)
        parts << FileSizeConverter().formatGB(double(device.totalSpace()));
    if (!device.fileSystem().isEmpty())
        parts << device.fileSystem();
    if (device.name())
        parts << device.mountingPoint();
    return parts.join(QStringLiteral(" · "));
}

// A record that was never checked counts as being checked, so it shows the spinner and not a
// warning.
bool isChecking(USBStatus status)
{
    return status == USBStatus::none || status == USBStatus::validating;
}

} // namespace

// parts.theme and parts.views must not be null. Without a copy job or a stepper the card has no
// _unfinished, and the other methods test for that.
MivraUSBStickCard::MivraUSBStickCard(const Parts &parts, const StorageDevice &usbDevice, bool isSingleUsb,
                                     HeadUnit headUnit, QWidget *parent)
    : QWidget(parent), _parts(parts), _device(usbDevice), _isSingleUsb(isSingleUsb), _headUnit(headUnit),
      _logger(Logger::get(QStringLiteral("MivraUSBStickCard")))
{
    const ThemeController &theme = *parts.theme;
    const MivraColors &colors = theme.colors();
    setObjectName(QStringLiteral("mivraUsbStickCard"));
    // Whatever verdict the record brings is set aside until this card's own first check ends.
    _device.setUsbStatus(USBStatus::validating);

    auto *label = new QWidget;
    auto *left = new QHBoxLayout(label);
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(10);
    left->addWidget(new IconLabel(theme.icons().usb_logo_regular(), 20, colors.defaultStaticIcon(), label));
    // The stick's own label, or its mounting point: long ones shorten in the middle.
    _name = new ElidedLabel(label);
    _name->setObjectName(QStringLiteral("usbName"));
    _name->setFont(theme.fonts().regular().bodyLarge());
    _name->setStyleSheet(QStringLiteral("color: %1;").arg(colors.defaultText().name()));
    // Size, file system and, for a stick with a label, where it is mounted:
    // two sticks with one label differ here.
    _details = new ElidedLabel(label);
    _details->setObjectName(QStringLiteral("usbDetails"));
    _details->setFont(theme.fonts().regular().bodySmall());
    _details->setStyleSheet(QStringLiteral("color: %1;").arg(colors.secondaryText().name()));
    auto *names = new QVBoxLayout;
    names->setSpacing(2);
    names->addWidget(_name);
    names->addWidget(_details);
    left->addLayout(names, 1);

    auto *body = new QWidget;
    auto *right = new QHBoxLayout(body);
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(8);
    right->addStretch(1);
    _spinner = new QLabel(body);
    _spinner->setFixedSize(13, 13);
    _spinnerMovie = new QMovie(MivraImages::resolve(theme.images().loadingSpinner()), {}, _spinner);
    _spinnerMovie->setScaledSize(QSize(13, 13));
    _spinner->setMovie(_spinnerMovie);
    right->addWidget(_spinner, 0, Qt::AlignVCenter);
    _readyIcon = new IconLabel(theme.icons().checkmark_regular(), 20, colors.checkIconReadyToUse(), body);
    right->addWidget(_readyIcon, 0, Qt::AlignVCenter);
    _warningIcon = new IconLabel(theme.icons().warning_sign_regular(), 20, colors.errorIconAndText(), body);
    right->addWidget(_warningIcon, 0, Qt::AlignVCenter);
    _status = plainLabel({}, body);
    _status->setObjectName(QStringLiteral("usbStatus"));
    _status->setWordWrap(true);
    _status->setFont(theme.fonts().regular().bodyMedium());
    _status->setMaximumWidth(600);
    _status->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    right->addWidget(_status);

    _card = new MivraCard(
        theme, label, body, [this] { onTap(); }, this);
    _card->setObjectName(QStringLiteral("usbCard:") + _device.mountingPoint());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_card);
    // A find only changes the text, so it redraws; a removal changes what is on the stick, so it
    // asks for a new check.
    if (parts.copyJob && parts.stepper) {
        _unfinished = new UnfinishedCopyAction(parts, this);
        layout->addWidget(_unfinished);
        connect(_unfinished, &UnfinishedCopyAction::found, this, &MivraUSBStickCard::refresh);
        connect(_unfinished, &UnfinishedCopyAction::removed, this, &MivraUSBStickCard::tick); // checked again at once
    }

    connect(parts.views, &MivraViewsController::changed, this, &MivraUSBStickCard::refresh);
    connect(&_timer, &QTimer::timeout, this, &MivraUSBStickCard::tick);
    // The first check starts one interval from now; until then the refresh below shows the
    // checking state.
    _timer.start(checkIntervalMs);
    refresh();
}

void MivraUSBStickCard::setDevice(const StorageDevice &device)
{
    // The new record's status is shown as it comes: none or validating brings the spinner back
    // until the next check ends.
    _device = device;
    // _busy is left alone here, because the old check clears it when it ends.
    ++_generation; // a check still running finishes first, but its result is dropped
    refresh();
}

void MivraUSBStickCard::setSingleUsb(bool isSingleUsb)
{
    _isSingleUsb = isSingleUsb;
    refresh();
}

// A single stick cannot be selected whatever its verdict; among several, only one whose latest
// verdict is allGood can.
bool MivraUSBStickCard::isSelectable() const
{
    return !_isSingleUsb && _device.usbStatus() == USBStatus::allGood;
}

QString MivraUSBStickCard::statusText() const
{
    const USBStatus status = isChecking(_device.usbStatus()) ? USBStatus::validating : _device.usbStatus();
    // The unfinished copy replaces the not-empty verdict only once _unfinished has found one;
    // until then the usual text stands.
    if (status == USBStatus::isNotEmpty && _unfinished && _unfinished->hasFound())
        return translate(QStringLiteral("usbMessageUnfinishedCopy"));
    const auto contentLength = _parts.views->selectedUpdate
                                 ? std::optional<qint64>(_parts.views->selectedUpdate->contentLength())
                                 : std::nullopt;
    return stickVerdictText(status, contentLength, _headUnit);
}

void MivraUSBStickCard::refresh()
{
    const MivraColors &colors = _parts.theme->colors();
    const USBStatus status = _device.usbStatus();
    const QString name = _device.name().value_or(_device.mountingPoint());
    _name->setText(name);
    _details->setText(detailsText(_device));
    // Exactly one of spinner, ready icon and warning icon is visible: isNotEmpty, for example, is
    // neither checking nor allGood and so gets the warning.
    const bool checking = isChecking(status);
    _spinner->setVisible(checking);
    if (checking)
        _spinnerMovie->start();
    else
        _spinnerMovie->stop();
    _readyIcon->setVisible(status == USBStatus::allGood);
    _warningIcon->setVisible(!checking && status != USBStatus::allGood);
    const QString text = statusText();
    // A text measured at 300 pixels gives a minimum width of 304; one measured at 700 stops at the
    // maximum of 600 and wraps.
    _status->setText(text);
    // One line where it fits, wrapped beyond that width.
    _status->setMinimumWidth(qMin(QFontMetrics(_status->font()).horizontalAdvance(text) + 4, _status->maximumWidth()));
    const QColor colour = checking
                            ? colors.secondaryText()
                            : (status == USBStatus::allGood ? colors.checkIconReadyToUse() : colors.errorIconAndText());
    _status->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name()));
    _card->setAccessibleName(name + QStringLiteral(", ") + text + QStringLiteral(", ") + _details->text());
    // The choice is compared by mounting point, as two sticks can carry the same label.
    _card->setState(isSelectable(), _parts.views->selectedUsbPath == _device.mountingPoint());
}

void MivraUSBStickCard::tick()
{
    if (_busy)
        return; // the last check still runs: never two at once
    // Set before the launch, because check() starts at the call and may already have cleared it
    // when it ends without waiting.
    _busy = true;
    const auto &update = _parts.views->selectedUpdate;
    Async::launch(check(_device, update ? std::optional<qint64>(update->contentLength()) : std::nullopt, _generation),
                  QStringLiteral("the stick check"));
}

// The parameters are taken by value because the coroutine outlives the call in tick(); a later
// setDevice() or choice of update does not alter the check under way.
QCoro::Task<> MivraUSBStickCard::check(StorageDevice device, std::optional<qint64> contentLength, quint64 generation)
{
    const auto alive = Async::guard(this);
    const QString mountingPoint = device.mountingPoint();
    // A local copy, so the function object survives the card being destroyed during the wait.
    StickCheck checkUsbStatus = _parts.checkUsbStatus;
    USBStatus result = USBStatus::unexpectedError;
    bool failed = false;
    try {
        if (!checkUsbStatus)
            throw std::runtime_error("no stick check");
        auto checking = checkUsbStatus(device, contentLength, _headUnit);
        result = co_await std::move(checking);
    } catch (const std::exception &error) {
        failed = true;
        // Logs only the first of a run of failures; at one check a second, a lasting fault would
        // otherwise add a line each time. The guard is tested first because _failing and _logger
        // belong to the card.
        if (alive && !_failing)
            _logger.severe(QStringLiteral("Error while validating USB drive ") + mountingPoint, LogError(error));
    }
    if (!alive)
        co_return;
    // Has to be cleared before the generation test: a discarded result would otherwise leave it
    // set, and tick() would start no further check.
    _busy = false;
    if (generation != _generation)
        co_return; // the stick changed meanwhile: the next tick checks the new record
    // A check that could not run shows as an unexpected error and is tried again on the next tick.
    _failing = failed;
    // Compared before the new status is stored, so only a change of verdict is logged.
    if (result != _device.usbStatus())
        _logger.info(QStringLiteral("USB Validation result: ") + stickRecordText(_device, result));
    _device.setUsbStatus(result);
    // Done before refresh(), since statusText() asks _unfinished what it has found. Any verdict
    // but isNotEmpty clears an earlier find.
    if (_unfinished) {
        if (result == USBStatus::isNotEmpty)
            _unfinished->look(_device);
        else
            _unfinished->clear();
    }
    refresh();
    // Emitted for each result that counts, changed or not, once the card itself is up to date.
    emit checked(mountingPoint, result);
}

// The card is not redrawn here; that happens when the controller signals a change.
void MivraUSBStickCard::onTap()
{
    _logger.info(QStringLiteral("Selected USB drive: ") + stickRecordText(_device));
    _parts.views->toggleUsbSelection(_device);
}
