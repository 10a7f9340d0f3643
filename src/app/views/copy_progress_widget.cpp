/*
 * Shows the copy to a stick and lets the user retry it, cancel it or close the program. Changes of
 * the job and the views controller trigger refresh(), which redraws and may start the job, while
 * stepperListener() and the window's close listener open a question through showDialog(). The
 * answers either continue the work or cancel the job. The progress view and the stick error share
 * one column, and refresh() keeps one of them visible. stop() cuts the connections to job, stepper
 * and views and closes an open question; the destructor calls it too.
 */
#include "views/copy_progress_widget.h"

#include "controls/icon_text_button.h"
#include "utils/brand_text.h"
#include "utils/translations.h"
#include "views/progress_widget.h"
#include "workflow/open_question.h"
#include "views/usb_error_widget.h"

#include <QVBoxLayout>

CopyProgressWidget::CopyProgressWidget(const Parts &parts, QString homeRoute, QWidget *parent)
    : QWidget(parent), _parts(parts), _job(*parts.copyJob), _theme(*parts.theme),
      _logger(Logger::get(QStringLiteral("CopyProgressWidget"))), _homeRoute(std::move(homeRoute))
{
    setObjectName(QStringLiteral("CopyProgressWidget"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    _view = new ProgressWidget(_theme, this);
    column->addWidget(_view);
    _stickError = new USBErrorWidget(_parts, this);
    _stickError->hide();
    column->addWidget(_stickError);
    connect(_view->action(), &QPushButton::clicked, this, &CopyProgressWidget::onRetry);

    // onWindowClose() stays silent while the stepper reports a popup, so a flag left from before
    // is cleared first.
    _parts.stepper->hidePopup();
    QPointer self(this);
    _closeListener = _parts.window->addCloseListener([self] {
        if (self)
            self->onWindowClose();
    });
    connect(_parts.stepper, &MivraStepperController::changed, this, &CopyProgressWidget::stepperListener);
    connect(_parts.views, &MivraViewsController::changed, this, &CopyProgressWidget::refresh);
    connect(&_job, &CopyJob::changed, this, &CopyProgressWidget::refresh);
    // Draws the first state; on the last step this call can already start the copy.
    refresh();
}

CopyProgressWidget::~CopyProgressWidget()
{
    stop();
}

void CopyProgressWidget::stop()
{
    // The clean-up runs once: a later call, such as the destructor's, finds nothing left to
    // remove.
    if (_stopped)
        return;
    _stopped = true;
    disconnect(_parts.stepper, nullptr, this, nullptr);
    disconnect(_parts.views, nullptr, this, nullptr);
    disconnect(&_job, nullptr, this, nullptr);
    _parts.window->removeCloseListener(_closeListener);
    // The question goes too, unanswered: the work it held goes on.
    if (_dialog) {
        // Cut before close(), so that the closed handler does not reset the stepper's popup and
        // cancel flags; forgetOpenQuestion() is called for the stepper instead.
        disconnect(_dialog, nullptr, this, nullptr);
        _dialog->close();
        forgetOpenQuestion(_parts.stepper);
    }
}

QString CopyProgressWidget::usbName(const std::optional<StorageDevice> &device)
{
    QString name;
    if (device)
        name = device->name().value_or(device->mountingPoint());
    return Translations::instance().quoted(name);
}

void CopyProgressWidget::onRetry()
{
    _job.restart();
}

void CopyProgressWidget::stepperListener()
{
    const MivraStepperController &stepper = *_parts.stepper;
    // The stepper can signal again while the question is open; _dialog keeps a second one from
    // opening.
    if (stepper.cancelRequested() && !_dialog)
        _cancelPopUp();
}

void CopyProgressWidget::showDialog(MivraDialogPopup::Description description, const QString &name)
{
    // Closing the dialog without an answer counts as the secondary one, which is to continue in
    // both questions.
    description.onClose = description.onSecondary;
    _dialog = MivraDialogPopup::show(this, std::move(description), _theme);
    _dialog->setObjectName(name);
    // Clearing the cancel request matters: left set, the stepper's next change would open the
    // question again.
    connect(_dialog, &MivraDialogPopup::closed, this, [this] {
        _dialog.clear();
        _parts.stepper->hidePopup();
        _parts.stepper->setCancelRequested(false);
    });
    _parts.stepper->showPopup();
}

// Asking does not cancel the job; only the primary answer does, and the message differs once the
// job is finishing.
void CopyProgressWidget::_cancelPopUp()
{
    QPointer self(this);
    MivraDialogPopup::Description d;
    d.title = translate(QStringLiteral("popupCancelCopyTitle"),
                        {{QStringLiteral("usbName"), usbName(_parts.views->selectedUsbDevice)}});
    d.message = translate(_job.isFinishing() ? QStringLiteral("popupCancelCopyFinishingMessage")
                                             : QStringLiteral("popupCancelCopyMessage1"));
    d.note = translate(QStringLiteral("popupCancelCopyMessage2"));
    d.secondaryLabel = translate(QStringLiteral("popupCancelCopyContinue"));
    d.secondarySize = QSize(166, 44);
    d.onSecondary = [self] {
        if (self)
            self->continueProcess();
    };
    d.primaryLabel = translate(QStringLiteral("popupCancelCopyStop"));
    d.primarySize = QSize(138, 44);
    d.onPrimary = [self] {
        if (!self)
            return;
        self->_logger.info(QStringLiteral("Copy has been cancelled."));
        if (self->_dialog)
            self->_dialog->close();
        self->_cancelCopyProcess();
    };
    showDialog(std::move(d), QStringLiteral("cancelCopyDialog"));
}

void CopyProgressWidget::_onWindowClosePopup()
{
    QPointer self(this);
    MivraDialogPopup::Description d;
    d.title = translate(QStringLiteral("popupCloseCopyTitle"), {{QStringLiteral("brand"), getBrand()}});
    d.message = translate(_job.isFinishing() ? QStringLiteral("popupCloseCopyFinishingMessage")
                                             : QStringLiteral("popupCloseCopyMessage1"));
    d.note = translate(QStringLiteral("popupCloseCopyMessage2"));
    d.secondaryLabel = translate(QStringLiteral("popupCloseCopyCancel"));
    d.secondarySize = QSize(166, 44);
    d.onSecondary = [self] {
        if (self)
            self->continueProcess();
    };
    d.primaryLabel = translate(QStringLiteral("popupCloseCopyClose"));
    d.primarySize = QSize(166, 44);
    d.onPrimary = [self] {
        // After stop() the question no longer speaks for this widget, so a late answer must not
        // cancel or close anything.
        if (!self || self->_stopped)
            return;
        self->_job.cancel();
        // The prevention is lifted before close(), which it would otherwise hold back.
        self->_parts.window->setPreventClose(false);
        self->_parts.window->close();
    };
    showDialog(std::move(d), QStringLiteral("closeCopyDialog"));
}

void CopyProgressWidget::continueProcess()
{
    _parts.stepper->continueProcess();
    if (_dialog)
        _dialog->close();
}

// The job is told to stop before the views and the stepper are reset for a new run. The route
// change comes last, as it may take this widget away.
void CopyProgressWidget::_cancelCopyProcess()
{
    if (_stopped)
        return;
    _job.cancel();
    _parts.views->restartProcess();
    _parts.stepper->restart();
    if (_parts.replaceRoute)
        _parts.replaceRoute(_homeRoute);
}

void CopyProgressWidget::onWindowClose()
{
    if (!_parts.stepper->popupShown())
        _onWindowClosePopup();
}

// The error and finishing states return early, so the start at the end is reached only in the
// plain copying state. A failed copy therefore waits for onRetry() instead of starting again with
// the next signal.
void CopyProgressWidget::refresh()
{
    if (_stopped)
        return;
    const MivraColors &colors = _theme.colors();
    const MivraIcons &icons = _theme.icons();
    const MivraViewsController &views = *_parts.views;
    // True only in the first refresh after a phase change. refresh() runs on every job change, so
    // without this an error would be announced over and over; _shownPhase is stored before the
    // early returns for the same reason.
    const bool arrived = views.phase() != _shownPhase;
    _shownPhase = views.phase();
    if (views.phase() == WorkflowPhase::usbError) {
        _view->hide();
        _stickError->show();
        if (arrived)
            _stickError->announce();
        return;
    }
    _stickError->hide();
    _view->show();
    const QHash<QString, QString> stick{{QStringLiteral("usbName"), usbName(views.selectedUsbDevice)}};
    _view->setIcon(icons.duplicate_regular(), colors.defaultStaticIcon());
    IconTextButton *action = _view->action();
    if (views.phase() == WorkflowPhase::copyError) {
        _view->setTitle(translate(QStringLiteral("copyMessageCopyFailed"), stick), colors.defaultText());
        // The bar is full in the error colour, whatever share was copied.
        _view->setBar(1.0, colors.errorIconAndText());
        _view->setLowerLine(translate(QStringLiteral("copyMessageErrorRetryCopy")), colors.errorIconAndText());
        action->set(icons.update_regular(), translate(QStringLiteral("downloadButtonRetryCopy")));
        action->show();
        if (arrived)
            _view->announce();
        return;
    }
    // The retry button may still be visible from an earlier failure.
    action->hide();
    if (_job.isFinishing()) {
        _view->setTitle(translate(QStringLiteral("copyMessageFinishing"), stick), colors.defaultText());
        _view->setBusyBar(colors.inProgress());
        _view->setLowerLine(translate(QStringLiteral("copyMessageFinishingNote")), colors.defaultText());
        return;
    }
    // The copy, then the read back of every file: the same bar, sizes and speed.
    const double progress = _job.progress();
    const QString title = _job.isChecking() ? QStringLiteral("copyMessageChecking")
                                            : QStringLiteral("copyMessageCopyProgress");
    _view->setTitle(translate(title, stick), colors.defaultText(), ProgressWidget::percentText(progress));
    _view->setBar(progress, colors.inProgress());
    QString lower = ProgressWidget::sizeLine(progress, _job.totalSize(), _sizes);
    const ProgressInfoUtil &estimator = _job.estimator();
    // Until a speed has been measured the line ends after the sizes, with no time estimate.
    if (estimator.averageSpeed() > 0)
        lower += ProgressWidget::speedText(estimator.averageSpeed()) + QStringLiteral("  ·  ")
               + estimator.formattedEstimatedTime();
    _view->setLowerLine(lower, colors.defaultText());

    // One copy at a time, for the workflow rather than for this area: a page
    // built again shows the copy that runs.
    if (_parts.stepper->isLastStep() && !_job.isRunning() && !views.copyFinished())
        _job.start();
}
