/*
 * Shows the result of a finished workflow: instructions and buttons on the left, a summary of
 * vehicle, map and stick on the right. Both sides are filled once, from what the shared
 * controllers hold while the page is built. Building it also winds the work up, by releasing the
 * keep-awake hold and removing the package unless downloads are to be kept. Afterwards only the
 * eject area and the warning above it change, driven by a coroutine and its result. Starting over
 * and closing act on the shared stepper, views and window, and the page leaves its own removal to
 * its owner.
 */
#include "pages/process_completed_page.h"

#include "components/icon_label.h"
#include "components/mivra_button_controller.h"
#include "components/mivra_outlined_button.h"
#include "components/mivra_secondary_button.h"
#include "controls/details_table.h"
#include "controls/heading_label.h"
#include "controls/icon_text_button.h"
#include "controls/unlock_code.h"
#include "utils/async.h"
#include "utils/brand_text.h"
#include "utils/styled_string.h"
#include "utils/translations.h"
#include "controls/car_image_widget.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The colour passes through a style sheet as #rrggbb, which has no alpha: a half-transparent black
// arrives as plain #000000. The text format stays on the label's automatic detection, so callers
// that need rich or plain text set it themselves.
QLabel *text(const QString &content, const QFont &font, const QColor &colour, QWidget *parent)
{
    auto *label = new QLabel(content, parent);
    label->setFont(font);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name()));
    return label;
}

// There is no default case, so a compiler can point out an outcome added later. The failed case
// breaks out to the last return, which also covers a value outside the enum.
QString ejectMessageKey(StickEjector::Outcome outcome)
{
    switch (outcome) {
    case StickEjector::Outcome::ejected: return QStringLiteral("finalMessageEjected");
    case StickEjector::Outcome::busy: return QStringLiteral("finalMessageEjectBusy");
    case StickEjector::Outcome::unavailable: return QStringLiteral("finalMessageEjectUnavailable");
    case StickEjector::Outcome::notFound: return QStringLiteral("finalMessageEjectNotFound");
    case StickEjector::Outcome::failed: break;
    }
    return QStringLiteral("finalMessageEjectFailed");
}

} // namespace

ProcessCompletedPage::ProcessCompletedPage(const Parts &parts, std::function<void()> openHelp, QWidget *parent)
    : QWidget(parent), _parts(parts), _openHelp(std::move(openHelp)),
      _logger(Logger::get(QStringLiteral("ProcessCompletedPage")))
{
    setObjectName(QStringLiteral("ProcessCompletedPage"));
    // Nothing is left to run by the time this page is built, so the machine no longer has to be
    // kept awake.
    if (_parts.keepAwake)
        _parts.keepAwake->release();
    const auto &vehicle = _parts.views->selectedVehicle;
    // Has to be set before makeInstructions(), which chooses its text by it. A VIN without an
    // entry gives a default-made value; without a vehicle _zun stays as it was initialised.
    if (vehicle)
        _zun = _parts.updates->fullUpdatesByVin.value(vehicle->vin()).zun();
    _logger.info(QStringLiteral("Reached \"Download Completed\" page."));
    // All three conditions must hold: without the settings object the user's wish is unknown and
    // the package stays.
    if (_parts.tallo && !_parts.tallo->keepDownload() && _parts.downloadJob)
        _parts.downloadJob->removePackage(); // once, however often this page is built

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(48, 36, 48, 24);
    row->setSpacing(40);
    // The instructions take up to 450 and the summary the rest; on a narrow
    // window both give way, and their texts wrap.
    row->addWidget(makeInstructions(), 5, Qt::AlignTop);
    // The factors 5 and 4 share the width until the left side meets its limit. In a page 1200
    // wide, 1064 remain after margins and spacing; five ninths would be 591, so the left stops at
    // 450 and the summary gets 614.
    row->addWidget(makeSummary(), 4, Qt::AlignTop);
}

QWidget *ProcessCompletedPage::makeInstructions()
{
    const ThemeController &theme = *_parts.theme;
    const MivraColors &colors = theme.colors();
    auto *left = new QWidget(this);
    left->setObjectName(QStringLiteral("completedInstructions"));
    left->setMaximumWidth(450);
    auto *column = new QVBoxLayout(left);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    QLabel *congratulations = new HeadingLabel(translate(QStringLiteral("finalMessageCongratulations")),
                                               theme.fonts().light().displayLarge(), colors.defaultText(), left);
    congratulations->setObjectName(QStringLiteral("finalCongratulations"));
    column->addWidget(congratulations);
    column->addWidget(text(translate(QStringLiteral("finalMessageSuccess")), theme.fonts().regular().bodyLarge(),
                           colors.defaultText(), left));
    column->addSpacing(6);
    const QHash<QString, QString> brand{{QStringLiteral("brand"), getBrandKey()}};
    // In hmi mode the text is followed by the code itself; otherwise the instruction stands alone.
    // Both labels carry the same object name, so a lookup for the final message works in either
    // mode.
    if (_zun.inputMode() == InputMode::hmi) {
        QLabel *hmi = text(translate(QStringLiteral("finalMessageHmi"), brand), theme.fonts().regular().bodyMedium(),
                           colors.defaultText(), left);
        hmi->setObjectName(QStringLiteral("finalMessage"));
        column->addWidget(hmi);
        column->addWidget(new UnlockCode(_zun.value(), getBrandKey(), theme, left));
    } else {
        QLabel *instruction = text(translate(QStringLiteral("finalMessageInstruction"), brand),
                                   theme.fonts().regular().bodyMedium(), colors.defaultText(), left);
        instruction->setObjectName(QStringLiteral("finalMessage"));
        column->addWidget(instruction);
    }

    auto *link = new IconTextButton(theme, left, IconTextButton::IconSide::after);
    link->setObjectName(QStringLiteral("InstallationInstructionsButton"));
    link->set(theme.icons().arrow_chevron_right_regular(),
              translate(QStringLiteral("finalMessageInstallationInstructions")));
    // The callback may be empty, and calling an empty std::function throws, hence the test.
    connect(link, &QPushButton::clicked, this, [this] {
        if (_openHelp)
            _openHelp();
    });
    column->addWidget(link, 0, Qt::AlignLeft);

    auto *warning = new QWidget(left);
    warning->setObjectName(QStringLiteral("DontRemoveUSBWarningMessage"));
    auto *warningRow = new QHBoxLayout(warning);
    warningRow->setContentsMargins(0, 0, 0, 0);
    warningRow->setSpacing(8);
    warningRow->addWidget(new IconLabel(theme.icons().warning_sign_regular(), 20, colors.defaultStaticIcon(), warning),
                          0, Qt::AlignTop);
    QLabel *warningText = text(styledHtml(translate(QStringLiteral("finalMessageDoNotRemoveMessage"))),
                               theme.fonts().thin().bodyMedium(), colors.defaultText(), warning);
    // Set explicitly because the text comes as HTML; otherwise the label would guess the format
    // from the content, which differs by language.
    warningText->setTextFormat(Qt::RichText);
    warningRow->addWidget(warningText, 1);
    column->addWidget(warning);
    // Kept so that showEjectResult() can hide the whole row, icon included, once the stick is out.
    _removeWarning = warning;
    // A null result means there is nothing to eject, and the column closes up without a gap for
    // it.
    if (QWidget *eject = makeEject(left))
        column->addWidget(eject);
    column->addSpacing(8);

    auto *buttons = new QWidget(left);
    buttons->setObjectName(QStringLiteral("ButtonsRow"));
    auto *buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->setSpacing(16);
    QFont buttonFont = theme.fonts().regular().titleSmall();
    buttonFont.setWeight(QFont::Bold);
    MivraButton::Options againOptions;
    againOptions.label = translate(QStringLiteral("finalButtonGoFirst"));
    againOptions.textStyle = buttonFont;
    againOptions.action = [this] { startOver(); };
    // Neither this button nor the close button has a state controller: unlike the eject button,
    // they are never disabled or hidden from here.
    auto *again = new MivraSecondaryButton(theme, againOptions, nullptr, buttons);
    again->setObjectName(QStringLiteral("startOverButton"));
    buttonRow->addWidget(again);
    MivraButton::Options closeOptions;
    closeOptions.minWidth = 180;
    closeOptions.maxWidth = 220;
    closeOptions.minHeight = 44;
    closeOptions.maxHeight = 55;
    closeOptions.label = translate(QStringLiteral("finalButtonCloseApp"));
    closeOptions.textStyle = buttonFont;
    closeOptions.action = [this] { closeApplication(); };
    auto *close = new MivraOutlinedButton(theme, closeOptions, nullptr, buttons);
    close->setObjectName(QStringLiteral("closeAppButton"));
    buttonRow->addWidget(close);
    buttonRow->addStretch(1);
    column->addWidget(buttons);
    column->addStretch(1);
    return left;
}

QWidget *ProcessCompletedPage::makeSummary()
{
    const ThemeController &theme = *_parts.theme;
    auto *right = new QWidget(this);
    right->setObjectName(QStringLiteral("completedSummary"));
    auto *column = new QVBoxLayout(right);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    const auto &vehicle = _parts.views->selectedVehicle;
    auto *picture = new CarImageWidget(*_parts.updates, _parts.vehicleImages, theme, 220, right);
    // Vehicle, update and device may each be missing. The picture then gets no vehicle and the
    // table shows empty values, but the layout and its rows stay the same.
    if (vehicle)
        picture->setVehicle(vehicle->vin(), vehicle->imageUrl(),
                            vehicle->brand() + QLatin1Char(' ') + vehicle->modelName());
    column->addWidget(picture, 0, Qt::AlignLeft);
    const auto &update = _parts.views->selectedUpdate;
    const auto &device = _parts.views->selectedUsbDevice;
    // The three values go into one arg() call, which replaces the placeholders in a single pass.
    // With chained calls, a model name containing "%3" would have the VIN put into it.
    const QString vehicleText = vehicle ? QStringLiteral("%1 %2 (%3)")
                                              .arg(vehicle->brand(), vehicle->modelName(), vehicle->vin())
                                        : QString();
    // The stick's name falls back to its mounting point only when there is no name at all; a name
    // that is present but empty is shown as it is.
    column->addWidget(
        new DetailsTable({{translate(QStringLiteral("finalMessageVehicleLabel")), vehicleText},
                          {translate(QStringLiteral("finalMessageMapLabel")), update ? update->name() : QString()},
                          {translate(QStringLiteral("finalMessageUsbLabel")),
                           device ? device->name().value_or(device->mountingPoint()) : QString()}},
                         theme, right));
    column->addStretch(1);
    return right;
}

// Returns null unless there is an ejector, a finished copy and a selected stick. The caller has to
// check, and the eject members are only set when an area is returned.
QWidget *ProcessCompletedPage::makeEject(QWidget *parent)
{
    if (!_parts.stickEjector || !_parts.views->copyFinished() || !_parts.views->selectedUsbDevice)
        return nullptr;
    // Copied now, so the eject still aims at the stick that was written to even if the selection
    // is reset later.
    _stickMountPoint = _parts.views->selectedUsbDevice->mountingPoint();
    const ThemeController &theme = *_parts.theme;
    auto *area = new QWidget(parent);
    area->setObjectName(QStringLiteral("ejectStickArea"));
    auto *column = new QVBoxLayout(area);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // Made before the button, which takes it in its constructor. eject() and showEjectResult()
    // control the button through it.
    _ejectState = new MivraButtonController(area);
    MivraButton::Options options;
    options.minHeight = 40;
    options.label = translate(QStringLiteral("finalButtonEject"));
    QFont font = theme.fonts().regular().titleSmall();
    font.setWeight(QFont::Bold);
    options.textStyle = font;
    options.action = [this] { Async::launch(eject(), QStringLiteral("the stick's eject")); };
    _ejectButton = new MivraOutlinedButton(theme, options, _ejectState, area);
    _ejectButton->setObjectName(QStringLiteral("ejectStickButton"));
    column->addWidget(_ejectButton, 0, Qt::AlignLeft);
    _ejectResult = text(QString(), theme.fonts().regular().bodyMedium(), theme.colors().defaultText(), area);
    _ejectResult->setObjectName(QStringLiteral("ejectStickResult"));
    _ejectResult->setTextFormat(Qt::PlainText); // may carry the system's words
    // Hidden while empty; it appears with the first result and disappears again during each new
    // attempt.
    _ejectResult->hide();
    column->addWidget(_ejectResult);
    return area;
}

QCoro::Task<> ProcessCompletedPage::eject()
{
    const auto alive = Async::guard(this);
    // A copy of the shared pointer lives in the coroutine, so the ejector outlasts the wait even
    // if the page is destroyed meanwhile.
    const std::shared_ptr<StickEjector> ejector = _parts.stickEjector;
    // Happens before the first suspension, so a second press cannot start another eject while one
    // runs.
    _ejectState->disable();
    _ejectButton->setLabel(translate(QStringLiteral("finalMessageEjecting")));
    _ejectResult->hide();
    auto ejecting = ejector->eject(_stickMountPoint);
    const StickEjector::Result result = co_await std::move(ejecting);
    // The page may have been destroyed during the wait. No member may be touched before this
    // check, and the result is then dropped.
    if (!alive)
        co_return;
    showEjectResult(result);
}

void ProcessCompletedPage::showEjectResult(const StickEjector::Result &result)
{
    using Outcome = StickEjector::Outcome;
    // Cut first and trimmed after, so leading blanks count towards the 300: a detail of 305
    // characters that starts with 10 spaces ends up with at most 290. The limit keeps a long
    // system message from flooding the page.
    _ejectResult->setText(
        translate(ejectMessageKey(result.outcome), {{QStringLiteral("reason"), result.detail.left(300).trimmed()}}));
    _ejectResult->show();
    _ejectButton->setLabel(translate(QStringLiteral("finalButtonEject")));
    // Worth another try only while a program holds the stick or for a passing failure.
    const bool again = result.outcome == Outcome::busy || result.outcome == Outcome::failed;
    // After busy or failed the button comes back for another press; after ejected, unavailable or
    // notFound it is hidden for good, as nothing here shows it again.
    if (again)
        _ejectState->enable();
    else
        _ejectState->hide();
    // Once it is ejected, the advice to eject it no longer applies.
    _removeWarning->setVisible(result.outcome != Outcome::ejected);
}

// Only resets the shared controllers. HomePage listens to them and takes this page down once the
// views no longer report finished work. It defers the deletion, so the remaining calls here still
// run on a living page.
void ProcessCompletedPage::startOver()
{
    _parts.stepper->restart();
    _parts.views->resetSelections();
    _parts.views->restartProcess();
}

void ProcessCompletedPage::closeApplication()
{
    // The guard goes first, since a guarded window refuses to close. There is no dialog and no
    // sign-out call on this path, unlike HomePage::logout().
    _parts.window->setPreventClose(false);
    _parts.window->close();
}
