/*
 * Builds a stepped workflow page from a list of steps and keeps its buttons, footer, completion
 * page and the window's close guard in line with two shared controllers. The stepper controller
 * holds the current step, the views controller the selections and the progress of the work. When
 * either reports a change, the slots here work out the page again from the present values instead
 * of tracking what changed. Logout takes its own path: a dialog chosen by progress, then a
 * coroutine that signs out and closes the window.
 */
#include "pages/home_page.h"

#include "components/mivra_stepper.h"
#include "controls/footer_vehicle_text.h"
#include "controls/reading_order_focus.h"
#include "controls/page_scroll_area.h"
#include "controls/selection_history.h"
#include "exceptions/logout_exception.h"
#include "pages/process_completed_page.h"
#include "utils/async.h"
#include "utils/brand_text.h"
#include "utils/translations.h"
#include "views/download_and_copy_view.h"
#include "views/map_view.h"
#include "views/usb_view.h"
#include "views/vehicle_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

QString brandText(const QString &key)
{
    return translate(key, {{QStringLiteral("brand"), getBrand()}});
}

} // namespace

// A step is a label key, a factory for its view and a test for completeness. Index 0 is a valid
// choice, so the test must be for 0 or more; a negative index means nothing is selected.
WorkflowStep HomePage::vehicleStep()
{
    return {QStringLiteral("stepperVehicle"),
            [](const AppContext &context, int index) { return new VehicleView(context, index); },
            [](const MivraViewsController &views) { return views.selectedVehicleIndex >= 0; }};
}

WorkflowStep HomePage::mapStep()
{
    return {QStringLiteral("stepperMap"),
            [](const AppContext &context, int index) { return new MapView(context, index); },
            [](const MivraViewsController &views) { return views.selectedMapIndex >= 0; }};
}

HomePage::Workflow HomePage::customerWorkflow()
{
    Workflow workflow;
    workflow.objectName = QStringLiteral("homePage");
    workflow.loggerName = QStringLiteral("HomePage");
    // The order matters: onDownloadStep() takes the last entry for the download, here index 3 of
    // four. That entry can leave its completeness test empty because updateStepButtons() returns
    // before asking for one on the last step.
    workflow.steps = {
        vehicleStep(),
        mapStep(),
        {QStringLiteral("stepperUsb"), [](const AppContext &context, int index) { return new USBView(context, index); },
         [](const MivraViewsController &views) { return !views.selectedUsbPath.isEmpty(); }},
        {QStringLiteral("stepperDownload"),
         [](const AppContext &context, int index) { return new DownloadAndCopyView(context, index); },
         {}},
    };
    return workflow;
}

HomePage::HomePage(const AppContext &context, QWidget *parent) : HomePage(context, customerWorkflow(), parent) {}

// The logger's name is read from _workflow, not from the parameter, which has been moved from by
// then. This relies on _workflow being declared before _logger in the class, since members are
// initialised in that order.
HomePage::HomePage(const AppContext &context, Workflow workflow, QWidget *parent)
    : QWidget(parent), _context(context), _workflow(std::move(workflow)), _theme(*context.theme),
      _logger(Logger::get(_workflow.loggerName))
{
    setObjectName(_workflow.objectName);
    setAutoFillBackground(true);
    _next.disable();
    _previous.hide();
    _cancel.hide();

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The callbacks read through pointers when they are called, so the frame gets the user info of
    // that moment and not a copy from the time the page was built.
    _frame = new PageFrame({.theme = _context.theme,
                            .tallo = _context.tallo,
                            .settingsPanel = _context.settingsPanel,
                            .helpPanel = _context.helpPanel,
                            .logout = [this] { logout(); },
                            .user = [updates = _context.updates] { return updates->userInfo; },
                            .focusLanguageOnClose = false},
                           _state, this);
    column->addWidget(_frame);

    // Made before the stepper, which takes it as its info view. It holds two widgets that
    // refresh() shows in turn: the vehicle text on step 0, the history from step 1 on.
    _footerInfo = new QWidget(this);
    auto *info = new QHBoxLayout(_footerInfo);
    info->setContentsMargins(0, 0, 0, 0);
    _footerVehicle = new FooterVehicleText(_theme, _footerInfo);
    info->addWidget(_footerVehicle);
    _history = new SelectionHistory(*_context.views, *_context.updates, _context.vehicleImages, *_context.stepper,
                                    _theme, _footerInfo);
    info->addWidget(_history);

    MivraStepper::Parts parts;
    for (const WorkflowStep &step : _workflow.steps)
        parts.labels << step.label;
    // A page built again (a new language) goes on where the old one stood; a
    // new workflow starts on its first step. The step views see that step as
    // they are built, so the one shown starts its work.
    if (_context.stepper->totalSteps() != int(parts.labels.size()))
        _context.stepper->reset(int(parts.labels.size()));
    // Only the step views get the way to open the settings; the page's own context stays as it was
    // given. The frame already exists here, so a view may call it at once.
    AppContext stepContext = _context;
    stepContext.openSettings = [this] { _frame->openSettings(); };
    for (int index = 0; index < _workflow.steps.size(); ++index) {
        QWidget *view = _workflow.steps.at(index).view(stepContext, index);
        ReadingOrderFocus::markEntry(view); // the focus goes into the step shown
        parts.steps << view;
    }
    parts.controller = _context.stepper;
    parts.previousButtonController = &_previous;
    parts.infoView = _footerInfo;
    parts.previousButtonIcon = _theme.icons().arrow_chevron_left_regular();
    parts.previousButtonName = QStringLiteral("accessibilityPreviousStep");
    parts.nextButtonController = &_next;
    parts.nextButtonLabel = QStringLiteral("footerButtonNext");
    parts.cancelButtonController = &_cancel;
    parts.cancelButtonLabel = QStringLiteral("footerButtonCancel");
    parts.translate = [](const QString &key) { return translate(key); };

    _body = new QStackedWidget(_frame);
    _stepper = new MivraStepper(std::move(parts), _theme, _body);
    _stepper->setObjectName(QStringLiteral("stepper"));
    _body->addWidget(_stepper);
    _frame->setContent(_body, PageScrollArea::Least::minimumSize);

    // Connected only now because both slots reach for the footer, the stack and the stepper, which
    // must all exist. The calls that follow set the first state by hand: the controllers may
    // already stand in the middle of a workflow and need not report anything.
    connect(_context.stepper, &MivraStepperController::changed, this, &HomePage::onStepperChanged);
    connect(_context.views, &MivraViewsController::changed, this, &HomePage::onViewsChanged);
    updateStepButtons();
    refresh();
    updateCloseGuard(); // a page built again leaves the last step
}

// The order of the checks decides. On the last step with the download finished and the copy not,
// the answer is duringCopy and the phase is never asked. The phase only counts while the download
// is unfinished; a phase other than downloading or verifying gives the plain dialog, as does every
// earlier step.
HomePage::LogoutDialog HomePage::logoutDialogFor(bool lastStep, const MivraViewsController &views)
{
    if (!lastStep || views.copyFinished())
        return LogoutDialog::plain;
    if (views.downloadFinished())
        return LogoutDialog::duringCopy;
    switch (views.phase()) {
    case WorkflowPhase::downloading: return LogoutDialog::duringDownload;
    case WorkflowPhase::verifying: return LogoutDialog::duringVerification;
    default: return LogoutDialog::plain;
    }
}

// Starts from the labels and sizes the kinds share, and each case replaces what differs. For
// duringCopy the secondary button grows from 93 to 166 wide and both labels change, while
// duringDownload keeps all of them. The callbacks stay unset; logout() adds them.
MivraDialogPopup::Description HomePage::logoutDialog(LogoutDialog kind)
{
    MivraDialogPopup::Description d;
    d.secondaryLabel = translate(QStringLiteral("popupLogoutCancel"));
    d.secondarySize = QSize(93, 44);
    d.primaryLabel = translate(QStringLiteral("popupLogoutDownloadLogout"));
    d.primarySize = QSize(96, 44);
    switch (kind) {
    case LogoutDialog::plain:
        d.title = brandText(QStringLiteral("popupLogoutTitle"));
        d.primaryLabel = translate(QStringLiteral("popupLogoutLogout"));
        break;
    case LogoutDialog::duringDownload:
        d.title = brandText(QStringLiteral("popupLogoutDownloadTitle"));
        d.message = translate(QStringLiteral("popupLogoutDownloadMessage"));
        break;
    case LogoutDialog::duringVerification:
        d.title = brandText(QStringLiteral("popupLogoutVerifyTitle"));
        d.message = translate(QStringLiteral("popupLogoutVerifyMessage"));
        d.secondaryLabel = translate(QStringLiteral("popupLogoutVerifyCancel"));
        d.secondarySize = QSize(172, 44);
        break;
    case LogoutDialog::duringCopy:
        d.title = brandText(QStringLiteral("popupLogoutCopyTitle"));
        d.message = translate(QStringLiteral("popupLogoutCopyMessage1"));
        d.note = translate(QStringLiteral("popupLogoutCopyMessage2"));
        d.secondaryLabel = translate(QStringLiteral("popupLogoutCopyCancel"));
        d.secondarySize = QSize(166, 44);
        d.primaryLabel = translate(QStringLiteral("popupLogoutCopyLogout"));
        break;
    }
    return d;
}

bool HomePage::onDownloadStep() const
{
    return _context.stepper->currentStep() == _workflow.steps.size() - 1;
}

void HomePage::updateStepButtons()
{
    // The last step returns early, so the state of the next button is left untouched there.
    if (onDownloadStep()) {
        _cancel.show();
        _previous.hide();
        return;
    }
    _cancel.hide();
    const int step = _context.stepper->currentStep();
    // The index is checked before the list is read, and a step without a completeness test never
    // counts as ready, so next stays disabled on it.
    const bool ready = step >= 0 && step < _workflow.steps.size() && _workflow.steps.at(step).complete
                    && _workflow.steps.at(step).complete(*_context.views);
    if (ready)
        _next.enable();
    else
        _next.disable();
}

void HomePage::onStepperChanged()
{
    updateStepButtons();
    refresh();
    updateCloseGuard();
}

// The window refuses to close on the download-and-copy step while its work runs.
void HomePage::updateCloseGuard()
{
    // The guard is only ever switched on here, which runs on a step change and when the page is
    // built. Arriving on index 3 of four steps with the work unfinished sets it; going back to
    // another step lifts it. The end of the work is caught in onViewsChanged().
    if (onDownloadStep() && !workDone())
        _context.window->setPreventClose(true);
    else if (_context.window->isPreventClose())
        _context.window->setPreventClose(false);
}

// refresh() spells out the same condition to decide on the completion page. Change both together,
// or the window could stay guarded while that page is shown.
bool HomePage::workDone() const
{
    // Without a copy, nothing runs once the download is done.
    return _context.views->copyFinished() || (_workflow.completesOnDownload && _context.views->downloadFinished());
}

void HomePage::onViewsChanged()
{
    updateStepButtons();
    refresh();
    // Only lifts the guard. Progress reports must not set it; that belongs to updateCloseGuard().
    if (workDone())
        _context.window->setPreventClose(false);
}

void HomePage::refresh()
{
    const MivraViewsController &views = *_context.views;
    const int step = _context.stepper->currentStep();
    // The session may be null, so it is tested before its vehicles are read.
    const bool hasVehicles = _context.updates->session && !_context.updates->session->vehicles().isEmpty();
    _footerVehicle->setVisible(step == 0 && hasVehicles);
    _history->setVisible(step >= 1);

    // The completion page replaces the stepper once download and copy are done.
    const bool completed = views.copyFinished() || (views.downloadFinished() && _workflow.completesOnDownload);
    // Compares what should be shown with what is shown. refresh() runs on every report of the
    // controllers, and building the completion page has effects of its own, such as removing the
    // package, so it must happen once per finished run.
    const bool arrived = completed && !_completed;
    if (arrived) {
        _completed = new ProcessCompletedPage(_context, [this] { _frame->openHelp(); });
        // Its texts, not a list, fill it: it scrolls where the window is low.
        _completedArea = new PageScrollArea(_completed, _theme);
        _body->addWidget(_completedArea);
    } else if (!completed && _completed) {
        // Taking a widget out of the stack does not delete it. The deletion is put off because
        // this can run from a click on the page's own start-over button. The pointers are cleared
        // by hand, since they would stay set until the deletion and the stack would go on showing
        // the old page.
        _body->removeWidget(_completedArea);
        _completedArea->deleteLater();
        _completed.clear();
        _completedArea.clear();
    }
    QWidget *shown = _completedArea ? _completedArea.data() : static_cast<QWidget *>(_stepper);
    // Only the page shown asks for room: a hidden one must not widen the window.
    for (int i = 0; i < _body->count(); ++i) {
        QWidget *each = _body->widget(i);
        const auto policy = each == shown ? QSizePolicy::Preferred : QSizePolicy::Ignored;
        each->setSizePolicy(policy, policy);
    }
    _body->setCurrentWidget(shown);
    // The completion page is read from its heading, a new step from its start.
    // A page not shown yet is entered by whatever shows it.
    if (arrived || (!_completed && step != _enteredStep)) {
        // The value -1 matches no step. After the completion page goes away, step 0 therefore
        // counts as newly entered and gets the focus again, just as on the first refresh.
        _enteredStep = _completed ? -1 : step;
        if (isVisible())
            ReadingOrderFocus::enter(this);
    }
}

void HomePage::logout()
{
    _frame->closeUserInfo();
    // A second request while the dialog is open does nothing. The pointer turns null by itself
    // once the dialog is destroyed.
    if (_dialog)
        return;
    // Fixed when the dialog opens: a copy that finishes meanwhile changes neither its text nor
    // what the buttons do.
    const LogoutDialog kind = logoutDialogFor(_context.stepper->isLastStep(), *_context.views);
    MivraDialogPopup::Description description = logoutDialog(kind);
    // The dialog's callbacks check this first, so they touch no member of a page that is already
    // gone.
    const auto alive = Async::guard(this);
    auto cancel = [this, alive, kind] {
        if (!alive)
            return;
        if (kind == LogoutDialog::plain)
            _logger.fine(QStringLiteral("Logout cancelled."));
        else
            _logger.info(QStringLiteral("Logout cancelled!"));
        if (_dialog)
            _dialog->close();
    };
    description.onSecondary = cancel;
    description.onClose = cancel;
    description.onPrimary = [this, alive, kind] {
        if (!alive)
            return;
        if (kind == LogoutDialog::duringCopy)
            _context.stepper->promptToLogout();
        Async::launch(closeApplication(), QStringLiteral("the sign-out"));
    };
    _dialog = MivraDialogPopup::show(this, std::move(description), _theme);
    _dialog->setObjectName(QStringLiteral("logoutDialog"));
    _context.stepper->showPopup();
    // Tied to the closed signal and not to the buttons, so the stepper's popup state ends
    // whichever way the dialog closes.
    connect(_dialog, &MivraDialogPopup::closed, this, [this] { _context.stepper->hidePopup(); });
}

QCoro::Task<> HomePage::closeApplication()
{
    // The page may be gone when the backends answer: the context is a copy, and
    // the window it names lives for the whole run.
    AppContext context = _context;
    // Taken before the wait, so that nothing after it reads a member of the page. Without a
    // session the sign-out is still requested, with an empty id.
    Logger &logger = _logger;
    const QString sessionId = context.updates->session ? context.updates->session->sessionId() : QString();
    std::shared_ptr<LogoutService> service = context.logoutService();
    try {
        auto leaving = service->logout(sessionId, Translations::instance().locale());
        co_await std::move(leaving);
    } catch (const LogoutException &) {
        // A LogoutException is only logged and the window closes all the same. Other exceptions
        // end the coroutine in the handler below, with the window still open.
        logger.severe(QStringLiteral("Error during logout."));
    } catch (const std::exception &error) {
        // Anything else leaves the page as it was.
        logger.severe(QStringLiteral("Logout failed: ") + QString::fromUtf8(error.what()));
        co_return;
    }
    // Must come before close(): during a running download the guard is still set and the window
    // would refuse.
    context.window->setPreventClose(false);
    context.window->close();
}
