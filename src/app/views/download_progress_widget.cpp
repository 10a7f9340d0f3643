/*
 * Shows one download job as a progress line with up to two buttons, and asks before a cancel or a
 * window close. Changes of the job and the views controller lead to refresh, which redraws
 * everything from the current phase and status; onAction reads the same state to decide what a
 * click means. Cancel requests arrive through the stepper and close requests through the window's
 * listener, and both can end in showDialog, whose answers call back into the widget. stop cuts all
 * of these ties while the job runs on.
 */
#include "views/download_progress_widget.h"

#include "controls/icon_text_button.h"
#include "utils/async.h"
#include "utils/brand_text.h"
#include "utils/translations.h"
#include "views/download_failure_message.h"
#include "views/progress_widget.h"
#include "workflow/open_question.h"

#include <QVBoxLayout>

namespace {

QString withBrandService(const QString &key)
{
    return translate(key, {{QStringLiteral("brandService"), getBrandService()}});
}

QString withBrand(const QString &key)
{
    return translate(key, {{QStringLiteral("brand"), getBrand()}});
}

} // namespace

DownloadProgressWidget::DownloadProgressWidget(const Parts &parts, DownloadJob::Ending ending, QString homeRoute,
                                               QWidget *parent)
    : QWidget(parent), _parts(parts), _job(*parts.downloadJob), _theme(*parts.theme),
      _logger(Logger::get(QStringLiteral("DownloadProgressWidget"))), _homeRoute(std::move(homeRoute))
{
    setObjectName(QStringLiteral("DownloadProgressWidget"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    _view = new ProgressWidget(_theme, this);
    column->addWidget(_view);
    connect(_view->action(), &QPushButton::clicked, this, &DownloadProgressWidget::onAction);
    connect(_view->secondAction(), &QPushButton::clicked, this, [this] {
        if (_parts.openSettings)
            _parts.openSettings();
    });

    // The window keeps this callback, so it holds a QPointer that turns null when the widget is
    // deleted, instead of a bare this.
    QPointer self(this);
    _closeListener = _parts.window->addCloseListener([self] {
        if (self)
            self->onWindowClose();
    });
    // closeWindow has to switch this off again before it closes the window itself.
    _parts.window->setPreventClose(true);
    connect(_parts.stepper, &MivraStepperController::changed, this, &DownloadProgressWidget::stepperListener);
    connect(_parts.views, &MivraViewsController::changed, this, &DownloadProgressWidget::refresh);
    // Connected before start, so that a change reported while the job starts already reaches
    // refresh.
    connect(&_job, &DownloadJob::changed, this, &DownloadProgressWidget::refresh);
    _job.start(ending); // a page built again shows the download that runs
    refresh();
}

DownloadProgressWidget::~DownloadProgressWidget()
{
    stop();
}

void DownloadProgressWidget::stop()
{
    // Reached twice when the owner stops the area and its destructor runs later; the flag makes
    // the second call do nothing, so the listener is removed once.
    if (_stopped)
        return;
    _stopped = true;
    _parts.window->removeCloseListener(_closeListener);
    disconnect(_parts.stepper, nullptr, this, nullptr);
    disconnect(_parts.views, nullptr, this, nullptr);
    disconnect(&_job, nullptr, this, nullptr);
    // The question goes too, unanswered: the work it held goes on.
    if (_dialog) {
        // The closed handler is cut off first, so closing the question here does not run its calls
        // on the stepper; the stepper is handed to forgetOpenQuestion instead.
        disconnect(_dialog, nullptr, this, nullptr);
        _dialog->close();
        forgetOpenQuestion(_parts.stepper);
    }
}

void DownloadProgressWidget::onAction()
{
    // One button has four meanings. The two failure phases are tested before the pause state, and
    // must match the phases for which refresh labels the button as a retry; in other phases the
    // click toggles between pause and resume.
    if (_parts.views->phase() == WorkflowPhase::fileChecksumError)
        Async::launch(_job.retry(), QStringLiteral("the download retry"));
    else if (_parts.views->phase() == WorkflowPhase::downloadFailed)
        Async::launch(_job.tryAgain(), QStringLiteral("the download tried again"));
    else if (_job.isPaused())
        _job.resume();
    else
        _job.pause();
}

QCoro::Task<> DownloadProgressWidget::cancelDownload()
{
    // The workflow starting over takes this area away meanwhile; the page goes home all the same.
    const std::function<void(const QString &)> replaceRoute = _parts.replaceRoute;
    // Both values are copied into the coroutine because the widget may be deleted during the
    // await. After it, only these locals may be used, no members.
    const QString route = _homeRoute;
    auto cancelling = _job.cancel();
    co_await std::move(cancelling);
    if (replaceRoute)
        replaceRoute(route);
}

void DownloadProgressWidget::cancelVerification()
{
    // Nothing is awaited here, unlike in cancelDownload, so goHome can take the route from the
    // members.
    _job.cancelVerification();
    goHome();
}

void DownloadProgressWidget::goHome()
{
    if (_parts.replaceRoute)
        _parts.replaceRoute(_homeRoute);
}

void DownloadProgressWidget::stepperListener()
{
    // The request stays set while the question is open, and the stepper can report other changes
    // meanwhile; without the test of _dialog each of them would open another question. Phases
    // other than verifying get the download's question.
    if (_parts.stepper->cancelRequested() && !_dialog)
        showDialog(_parts.views->phase() == WorkflowPhase::verifying ? Dialog::cancelVerification
                                                                     : Dialog::cancelDownload);
}

void DownloadProgressWidget::onWindowClose()
{
    // One question at a time: a close request is ignored while the stepper has a popup shown,
    // including one opened for a cancel.
    if (_parts.stepper->popupShown())
        return;
    // Only these three phases ask first. In the others, such as downloadFailed, the window closes
    // at once.
    switch (_parts.views->phase()) {
    case WorkflowPhase::downloading: showDialog(Dialog::closeDuringDownload); break;
    case WorkflowPhase::verifying:
    case WorkflowPhase::fileChecksumError: showDialog(Dialog::closeDuringVerification); break;
    default: closeWindow(); break;
    }
}

void DownloadProgressWidget::showDialog(Dialog dialog)
{
    // The answers are kept by the dialog and may run after this area has gone, so each one tests
    // the pointer first.
    QPointer self(this);
    auto continueAndResume = [self] {
        if (!self)
            return;
        // The question is closed before the pause state is looked at. The job is then resumed if
        // it is paused, also when the user had paused it before the question came up.
        self->continueProcess();
        if (self->_job.isPaused())
            self->_job.resume();
    };
    auto justContinue = [self] {
        if (self)
            self->continueProcess();
    };
    auto close = [self] {
        if (self)
            self->closeWindow();
    };
    MivraDialogPopup::Description d;
    QString name;
    switch (dialog) {
    case Dialog::cancelDownload:
        name = QStringLiteral("cancelDownloadDialog");
        d.title = translate(QStringLiteral("popupCancelDownloadTitle"));
        d.message = translate(QStringLiteral("popupCancelDownloadMessage"));
        d.secondaryLabel = translate(QStringLiteral("popupCancelDownloadContinue"));
        d.secondarySize = QSize(201, 44);
        d.onSecondary = continueAndResume;
        d.primaryLabel = translate(QStringLiteral("popupCancelDownloadStop"));
        d.primarySize = QSize(166, 44);
        d.onPrimary = [self] {
            if (!self)
                return;
            self->_logger.info(QStringLiteral("Download has been cancelled."));
            // The transfer is let go before the question closes, so that nothing resumes it.
            Async::launch(self->cancelDownload(), QStringLiteral("cancelling the download"));
            // Calling cancelDownload runs it at once up to its first suspension, and starting over
            // may already have removed the widget or the question, so both are tested again.
            if (self && self->_dialog)
                self->_dialog->close();
        };
        break;
    case Dialog::cancelVerification:
        name = QStringLiteral("cancelVerificationDialog");
        d.title = translate(QStringLiteral("popupCancelVerifyTitle"));
        d.message = translate(QStringLiteral("popupCancelVerifyMessage"));
        d.secondaryLabel = translate(QStringLiteral("popupCancelVerifyContinue"));
        d.secondarySize = QSize(172, 44);
        d.onSecondary = justContinue;
        d.primaryLabel = translate(QStringLiteral("popupCancelVerifyStop"));
        d.primarySize = QSize(166, 44);
        d.onPrimary = [self] {
            if (!self)
                return;
            // The question can close before the cancel here, because justContinue, the answer that
            // dismissal stands for, resumes nothing.
            if (self->_dialog)
                self->_dialog->close();
            self->cancelVerification();
        };
        break;
    case Dialog::closeDuringDownload:
        name = QStringLiteral("closeDownloadDialog");
        d.title = withBrand(QStringLiteral("popupCloseDownloadTitle"));
        d.message = translate(QStringLiteral("popupCloseDownloadMessage"));
        d.secondaryLabel = translate(QStringLiteral("popupCloseDownloadCancel"));
        d.secondarySize = QSize(201, 44);
        d.onSecondary = continueAndResume;
        d.primaryLabel = translate(QStringLiteral("popupCloseDownloadClose"));
        d.primarySize = QSize(194, 44);
        d.onPrimary = close;
        break;
    case Dialog::closeDuringVerification:
        name = QStringLiteral("closeVerifyDialog");
        d.title = withBrand(QStringLiteral("popupCloseVerifyTitle"));
        d.message = translate(QStringLiteral("popupCloseVerifyMessage"));
        d.secondaryLabel = translate(QStringLiteral("popupCloseVerifyCancel"));
        d.secondarySize = QSize(172, 44);
        d.onSecondary = justContinue;
        d.primaryLabel = translate(QStringLiteral("popupCloseVerifyClose"));
        d.primarySize = QSize(166, 44);
        d.onPrimary = close;
        break;
    }
    // Dismissing the question counts as the answer to go on. This has to follow the switch, which
    // sets the handler copied here.
    d.onClose = d.onSecondary;
    _dialog = MivraDialogPopup::show(this, std::move(d), _theme);
    _dialog->setObjectName(name);
    connect(_dialog, &MivraDialogPopup::closed, this, [this] {
        _dialog.clear();
        // The request is withdrawn before the popup is hidden. _dialog is already empty, so a
        // change reported while the request still stood would make stepperListener ask again.
        _parts.stepper->setCancelRequested(false);
        _parts.stepper->hidePopup();
    });
    // Comes after _dialog is set: if the stepper reports this as a change while a cancel is
    // requested, stepperListener sees the open question and does not start a second one.
    _parts.stepper->showPopup();
}

void DownloadProgressWidget::continueProcess()
{
    _parts.stepper->continueProcess();
    if (_dialog)
        _dialog->close();
}

void DownloadProgressWidget::closeWindow()
{
    // Must come before close(), since the constructor told the window to prevent closing.
    _parts.window->setPreventClose(false);
    _parts.window->close();
}

void DownloadProgressWidget::refresh()
{
    // A stopped area can live on until the event loop deletes it; it must not draw or announce
    // anything more.
    if (_stopped)
        return;
    const MivraColors &colors = _theme.colors();
    const MivraIcons &icons = _theme.icons();
    IconTextButton *action = _view->action();
    IconTextButton *second = _view->secondAction();
    // Hidden on every pass, so that the folder button disappears once its failure is over; only
    // the downloadFailed case shows it again.
    second->hide();
    _view->setIcon(icons.download_regular(), colors.defaultStaticIcon());
    const WorkflowPhase phase = _parts.views->phase();
    // _shownPhase starts empty, so the first refresh counts as an arrival. Later refreshes in the
    // same phase redraw the failure without announcing it again.
    const bool arrived = phase != _shownPhase;
    _shownPhase = phase;
    // Shared by the four failure phases. The bar is drawn full in an error colour, so it marks the
    // failure and not how far the transfer got.
    auto failed = [&](const QString &message, const QColor &bar) {
        _view->setTitle(translate(QStringLiteral("downloadMessageDownloadFailed")), colors.defaultText());
        _view->setBar(1.0, bar);
        _view->setLowerLine(message, colors.errorIconAndText());
        if (arrived)
            _view->announce();
    };

    switch (phase) {
    case WorkflowPhase::downloadSetupError:
        failed(withBrandService(QStringLiteral("downloadMessageLoginAgain")), colors.redTagBg());
        action->hide();
        return;
    case WorkflowPhase::providerChecksumError:
        failed(withBrandService(QStringLiteral("downloadMessageErrorSourceCorrupted")), colors.redTagBg());
        action->hide();
        return;
    case WorkflowPhase::downloadFailed: {
        const std::optional<DownloadFailure> why = _job.failure();
        // The job may hold no failure; undeliverable then stands in, which leads to the general
        // text.
        const DownloadFailureReason reason = why ? why->reason : DownloadFailureReason::undeliverable;
        // The space the rest of the file needs.
        const double missing = _job.totalSize() * (1.0 - ProgressWidget::clamped(_job.progress()));
        // With a total of 8,000,000,000 and progress 0.75, the missing part is 8,000,000,000 ×
        // 0.25 = 2,000,000,000, which goes into the size placeholder as a number in GB.
        failed(translate(downloadFailureMessageKey(reason), {{QStringLiteral("brandService"), getBrandService()},
                                                             {QStringLiteral("size"), _sizes.formatNumberGB(missing)}}),
               colors.redTagBg());
        action->set(icons.update_regular(), translate(QStringLiteral("downloadButtonTryAgain")));
        action->show();
        // Both conditions matter: a new folder helps only with failures that concern it, and
        // without openSettings a click on the button would do nothing.
        if (why && why->concernsTheFolder() && _parts.openSettings) {
            second->set(icons.openFolder_regular(), translate(QStringLiteral("downloadButtonChooseFolder")));
            second->show();
        }
        return;
    }
    case WorkflowPhase::fileChecksumError:
        failed(withBrandService(QStringLiteral("downloadMessageErrorDownloadCorrupted")), colors.errorIconAndText());
        action->set(icons.update_regular(), translate(QStringLiteral("downloadButtonRetryDownload")));
        action->show();
        return;
    case WorkflowPhase::verifying: {
        const double shown = _job.verificationProgress();
        _view->setTitle(translate(QStringLiteral("downloadMessageVerifyDownload")), colors.defaultText(),
                        ProgressWidget::percentText(shown));
        _view->setBar(shown, colors.inProgress());
        // The empty text removes the size and speed line left over from the transfer.
        _view->setLowerLine(QString(), colors.defaultText());
        action->hide();
        return;
    }
    // The remaining phases go on to the transfer display below; each case above has returned.
    default: break;
    }

    const DownloadStatus status = _job.status();
    const double progress = _job.progress();
    const bool paused = status == DownloadStatus::paused;
    const QString heading = paused ? QStringLiteral("downloadMessageDownloadPaused")
                                   : QStringLiteral("downloadMessageDownloadProgress");
    _view->setTitle(translate(heading), colors.defaultText(), ProgressWidget::percentText(progress));
    _view->setBar(progress, paused ? colors.progressPaused() : colors.inProgress());
    QString lower = ProgressWidget::sizeLine(progress, _job.totalSize(), _sizes);
    // The stall notice takes the place of speed and time left, and only while downloading.
    // Otherwise both are added once the average speed is above 0; until then the line shows the
    // sizes alone.
    if (status == DownloadStatus::downloading && _job.isStalled()) {
        lower += QStringLiteral("  ·  ") + translate(QStringLiteral("downloadMessageNoProgress"));
    } else if (_job.estimator().averageSpeed() > 0) {
        lower += ProgressWidget::speedText(_job.estimator().averageSpeed()) + QStringLiteral("  ·  ")
               + _job.estimator().formattedEstimatedTime();
    }
    _view->setLowerLine(lower, colors.defaultText());
    if (_job.task() && (status == DownloadStatus::downloading || paused)) { // nothing to pause while it is set up
        // The button offers the opposite of the current status: Resume while paused, Pause while
        // downloading.
        action->set(paused ? icons.play_regular() : icons.pause_regular(),
                    translate(paused ? QStringLiteral("downloadButtonResume") : QStringLiteral("downloadButtonPause")));
        action->show();
    } else {
        action->hide();
    }
}
