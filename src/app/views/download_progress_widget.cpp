#include "views/download_progress_widget.h"

#include "controls/icon_text_button.h"
#include "exceptions/app_exception.h"
#include "exceptions/cancelled_validation_exception.h"
#include "utils/async.h"
#include "utils/brand_text.h"
#include "utils/plain_file_name.h"
#include "utils/stack_trace.h"
#include "utils/translations.h"
#include "views/progress_widget.h"

#include <QCoro/QCoroFuture>
#include <QDir>
#include <QFile>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>

namespace {

constexpr std::chrono::seconds pollInterval{1};

QString withBrandService(const QString &key)
{
    return translate(key, {{QStringLiteral("brandService"), getBrandService()}});
}

QString withBrand(const QString &key)
{
    return translate(key, {{QStringLiteral("brand"), getBrand()}});
}

// Removes a file on a worker thread: a multi-gigabyte file takes a while to go.
QCoro::Task<> removeFile(QString path)
{
    auto removing = QtConcurrent::run([path] {
        if (QFile::exists(path))
            QFile::remove(path);
    });
    co_await std::move(removing);
}

} // namespace

DownloadProgressWidget::DownloadProgressWidget(const AppContext &context, double totalSize, QString fileName,
                                               QString homeRoute, QWidget *parent)
    : QWidget(parent), _context(context), _theme(*context.theme),
      _logger(Logger::get(QStringLiteral("DownloadProgressWidget"))), _totalSize(totalSize),
      _fileName(std::move(fileName)), _homeRoute(std::move(homeRoute)),
      estimator([](const QString &key, const QMap<QString, QString> &values) {
          QHash<QString, QString> arguments;
          for (auto it = values.cbegin(); it != values.cend(); ++it)
              arguments.insert(it.key(), it.value());
          return translate(key, arguments);
      })
{
    setObjectName(QStringLiteral("DownloadProgressWidget"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    _view = new ProgressWidget(_theme, this);
    column->addWidget(_view);
    connect(_view->action(), &QPushButton::clicked, this, [this] {
        if (_context.views->validationState == ValidationState::fileChecksumError)
            Async::launch(_retryDownloadButtonAction(), QStringLiteral("the download retry"));
        else
            onPauseButton();
    });

    QPointer self(this);
    _closeListener = _context.window->addCloseListener([self] {
        if (self)
            self->onWindowClose();
    });
    _context.window->setPreventClose(true);
    setupDownload();
    _startProgressTimer();
    connect(_context.stepper, &MivraStepperController::changed, this, &DownloadProgressWidget::stepperListener);
    connect(_context.views, &MivraViewsController::changed, this, &DownloadProgressWidget::refresh);
    _validationListener = _context.downloadController->validationProgress().addListener([self](const double &) {
        if (self && self->_showValidation)
            self->refresh();
    });
    refresh();
}

DownloadProgressWidget::~DownloadProgressWidget()
{
    stop();
}

void DownloadProgressWidget::stop()
{
    if (_stopped)
        return;
    _stopped = true;
    ++_setupRun; // a setup still on its way starts nothing
    stopProgressTimer();
    _context.window->removeCloseListener(_closeListener);
    _context.downloadController->validationProgress().removeListener(_validationListener);
    if (task)
        task->status().removeListener(_statusListener);
    // A verification nobody waits for any more stops at its next block.
    if (_verifying)
        _context.downloadController->cancelDownloadedFileChecksumValidation();
    disconnect(_context.stepper, nullptr, this, nullptr);
    disconnect(_context.views, nullptr, this, nullptr);
    // The question goes too, telling nobody: whoever stopped this area decides.
    if (_dialog) {
        disconnect(_dialog, nullptr, this, nullptr);
        _dialog->close();
    }
}

void DownloadProgressWidget::setupDownload()
{
    const MivraViewsController &views = *_context.views;
    FullUpdates entry;
    if (views.selectedVehicle)
        entry = _context.updates->fullUpdatesByVin.value(views.selectedVehicle->vin());
    const QString session = _context.updates->session ? _context.updates->session->sessionId() : QString();
    const QString url = views.selectedUpdate ? views.selectedUpdate->url() : QString();
    const QString checksum = views.selectedUpdate ? views.selectedUpdate->checksum() : QString();
    const int run = ++_setupRun;
    // A page built again (a new language) shows the transfer that runs
    // rather than starting another.
    const QString folder = _context.tallo->path();
    if (!folder.isEmpty() && isPlainFileName(_fileName)) {
        const QString path = DownloadController::finalFilePath(folder, _fileName);
        const auto running = _context.downloadController->downloadManager().currentTask();
        if (running && running->request().path == QDir::toNativeSeparators(path)
            && (running->status().value() == DownloadStatus::downloading
                || running->status().value() == DownloadStatus::paused)) {
            downloadPath = path;
            task = running;
            watchTask();
            return;
        }
    }
    QPointer self(this);
    QTimer::singleShot(0, this, [self, run, storage = entry.fileStorageType(), session, url, checksum] {
        if (self)
            Async::launch(self->runSetup(run, storage, session, url, checksum), QStringLiteral("the download setup"));
    });
}

QCoro::Task<> DownloadProgressWidget::runSetup(int run, QString storageType, QString session, QString url,
                                               QString checksum)
{
    const auto alive = Async::guard(this);
    DownloadController *controller = _context.downloadController;
    try {
        const QString folder = _context.tallo->path();
        if (folder.isEmpty())
            throw AppException(QStringLiteral("No download folder is set."));
        downloadPath = DownloadController::finalFilePath(folder, _fileName);
        auto preparing = controller->setupDownload(storageType, session, url);
        co_await std::move(preparing);
        if (!alive || run != _setupRun)
            co_return;
        if (!controller->validateSourceChecksum(checksum)) {
            _context.views->akamaiValidationFailed();
            co_return;
        }
        task = controller->startDownload(downloadPath);
        watchTask();
        _context.metrics->add(QStringLiteral("mivra_download_started"), url);
        _logger.info(QStringLiteral("Download started."));
    } catch (const std::exception &e) {
        if (!alive || run != _setupRun)
            co_return;
        // Set without a notification: the area redraws itself.
        _context.views->validationState = ValidationState::downloadSetupError;
        _logger.severe(QStringLiteral("Error setting up download."), LogError(e), currentStackTrace());
        refresh();
    }
}

void DownloadProgressWidget::watchTask()
{
    // The end of a transfer is handled at once rather than at the next poll.
    QPointer self(this);
    auto onStatus = [self](const DownloadStatus &status) {
        if (status == DownloadStatus::completed || status == DownloadStatus::canceled
            || status == DownloadStatus::failed)
            QTimer::singleShot(0, self, [self] {
                if (self)
                    self->onTick();
            });
    };
    _statusListener = task->status().addListener(onStatus);
    onStatus(task->status().value()); // a file kept from earlier completes before we listen
    refresh();
}

void DownloadProgressWidget::_startProgressTimer()
{
    _url = _context.views->selectedUpdate ? _context.views->selectedUpdate->url() : QString();
    if (!_progressTimer)
        _progressTimer = _context.timers();
    _polling = true;
    _progressTimer->start(pollInterval, [this] { onTick(); });
}

void DownloadProgressWidget::stopProgressTimer()
{
    _polling = false;
    if (_progressTimer)
        _progressTimer->stop();
}

void DownloadProgressWidget::onTick()
{
    if (!_polling || _stopped)
        return;
    if (task) {
        switch (task->status().value()) {
        case DownloadStatus::downloading: {
            const double progress = task->progress().value();
            estimator.calculateProgressInfo(progress, _totalSize);
            _stall.sample(progress);
            if (int(std::trunc(estimator.lastProgress() * 100)) % 5 == 0)
                _logger.info(estimator.formatToLog());
            break;
        }
        case DownloadStatus::completed: {
            _logger.info(QStringLiteral("Validating download."));
            _context.metrics->add(QStringLiteral("mivra_download_completed"), _url);
            _closeActivePopup();
            const ValidationState state = _context.views->validationState;
            // A check left behind by an earlier area (the page was rebuilt) starts again.
            if (state == ValidationState::none || (state == ValidationState::fileChecksumStarted && !_verifying))
                Async::launch(verify(), QStringLiteral("the download check"));
            stopProgressTimer();
            break;
        }
        case DownloadStatus::canceled: stopProgressTimer(); break;
        case DownloadStatus::paused:
            estimator.stopEstimates();
            _stall.reset();
            break;
        case DownloadStatus::failed:
            // Once per task: a transfer that gave up stays so.
            if (!_failureRecorded)
                _context.metrics->add(QStringLiteral("mivra_download_failed"), _url);
            _failureRecorded = true;
            break;
        }
    }
    refresh();
}

QCoro::Task<> DownloadProgressWidget::verify()
{
    const auto alive = Async::guard(this);
    Logger &logger = _logger;
    MetricStreamService *metrics = _context.metrics;
    MivraViewsController *views = _context.views;
    const QString url = _url;
    _verifying = true;
    _showValidation = true;
    views->startFileValidation();
    bool matches = false;
    try {
        auto checking = _context.downloadController->validateDownloadedFileChecksum(downloadPath);
        matches = co_await std::move(checking);
    } catch (const CancelledValidationException &) {
        logger.info(QStringLiteral("Checksum Validation was cancelled."));
        if (alive)
            _verifying = false;
        co_return;
    } catch (const std::exception &e) {
        if (!alive || _stopped)
            co_return;
        _verifying = false;
        views->fileValidationFailed();
        logger.warning(QStringLiteral("Download corrupted."), LogError(e), currentStackTrace());
        co_return;
    }
    if (!alive || _stopped)
        co_return;
    _verifying = false;
    if (!matches) {
        metrics->add(QStringLiteral("mivra_computed_checksum_mismatch"), url);
        views->fileValidationFailed();
        co_return;
    }
    metrics->add(QStringLiteral("mivra_computed_checksum_success"), url);
    _closeActivePopup();

    // The stick once more: it may have been filled, changed or pulled out meanwhile.
    USBStatus verdict = USBStatus::unexpectedError;
    if (views->selectedUsbDevice && _context.checkUsbStatus) {
        FullUpdates entry;
        if (views->selectedVehicle)
            entry = _context.updates->fullUpdatesByVin.value(views->selectedVehicle->vin());
        const std::optional<qint64> size = views->selectedUpdate
                                             ? std::optional<qint64>(views->selectedUpdate->contentLength())
                                             : std::nullopt;
        try {
            auto checking = _context.checkUsbStatus(*views->selectedUsbDevice, size, entry.headUnit());
            verdict = co_await std::move(checking);
        } catch (const std::exception &e) {
            logger.severe(QStringLiteral("USB pre-copy validation failed."), LogError(e), currentStackTrace());
        }
        if (!alive || _stopped)
            co_return;
    }
    logger.info(QStringLiteral("USB pre-copy validation result: ") + USBStatuses::name(verdict));
    if (verdict == USBStatus::allGood)
        views->finishDownloadValidation();
    else
        views->usbValidationFailed();
    views->finishDownload();
}

bool DownloadProgressWidget::isPaused() const
{
    return task && task->status().value() == DownloadStatus::paused;
}

void DownloadProgressWidget::_pauseDownload()
{
    if (!task)
        return;
    _context.downloadController->pauseDownload(); // completes at once
    estimator.stopEstimates();
    _stall.reset();
    refresh();
}

void DownloadProgressWidget::resumeDownload()
{
    _pausedForDialog = false;
    if (!task)
        return;
    _context.downloadController->resumeDownload(); // completes at once
    _stall.reset();
    refresh();
}

void DownloadProgressWidget::onPauseButton()
{
    if (isPaused()) {
        resumeDownload();
        return;
    }
    _pausedForDialog = false;
    _pauseDownload();
}

QCoro::Task<> DownloadProgressWidget::_cancelDownload()
{
    const auto alive = Async::guard(this);
    ++_setupRun; // a setup still on its way starts nothing
    stopProgressTimer();
    const QString partial = downloadPath.isEmpty() ? QString() : downloadPath + QStringLiteral(".partial");
    auto cancelling = _context.downloadController->cancelDownload();
    co_await std::move(cancelling);
    if (!partial.isEmpty()) {
        auto removing = removeFile(partial);
        co_await std::move(removing);
    }
    if (alive && !_stopped)
        _restartProcess();
}

void DownloadProgressWidget::_cancelVerification()
{
    _context.downloadController->cancelDownloadedFileChecksumValidation();
    _restartProcess();
}

void DownloadProgressWidget::_restartProcess()
{
    stopProgressTimer();
    _context.views->restartProcess();
    _context.stepper->restart();
    if (_context.replaceRoute)
        _context.replaceRoute(_homeRoute);
}

QCoro::Task<> DownloadProgressWidget::_retryDownloadButtonAction()
{
    if (_retrying)
        co_return;
    _retrying = true;
    const auto alive = Async::guard(this);
    _logger.info(QStringLiteral("User clicked on Retry download."));
    if (!downloadPath.isEmpty()) {
        auto removing = removeFile(downloadPath);
        co_await std::move(removing);
        if (!alive || _stopped)
            co_return;
    }
    if (task)
        task->status().removeListener(_statusListener);
    task.reset(); // the progress shown starts again from nothing
    estimator.reset();
    _stall.reset();
    _showValidation = false;
    _failureRecorded = false;
    _retrying = false;
    setupDownload();
    _startProgressTimer();
    _context.views->restartProcess();
}

void DownloadProgressWidget::stepperListener()
{
    const MivraStepperController &stepper = *_context.stepper;
    // Any dialog holds the transfer; its end lets it go on.
    if (task && _context.views->validationState == ValidationState::none) {
        const DownloadStatus status = task->status().value();
        if (stepper.popupShown() && status == DownloadStatus::downloading) {
            _pauseDownload();
            _pausedForDialog = true;
        } else if (!stepper.popupShown() && status == DownloadStatus::paused && _pausedForDialog) {
            resumeDownload();
        }
    }
    if (stepper.cancelRequested() && !_dialog) {
        if (_context.views->validationState == ValidationState::fileChecksumStarted) {
            showDialog(Dialog::cancelVerification);
        } else {
            if (task && task->status().value() == DownloadStatus::downloading) {
                _pauseDownload();
                _pausedForDialog = true;
            }
            showDialog(Dialog::cancelDownload);
        }
    }
}

void DownloadProgressWidget::onWindowClose()
{
    if (_context.stepper->popupShown())
        return;
    switch (_context.views->validationState) {
    case ValidationState::none:
        if (task && task->status().value() == DownloadStatus::downloading) {
            _pauseDownload();
            _pausedForDialog = true;
        }
        showDialog(Dialog::closeDuringDownload);
        break;
    case ValidationState::fileChecksumStarted:
    case ValidationState::fileChecksumError: showDialog(Dialog::closeDuringVerification); break;
    default: closeWindow(); break;
    }
}

void DownloadProgressWidget::showDialog(Dialog dialog)
{
    QPointer self(this);
    auto continueAndResume = [self] {
        if (!self)
            return;
        self->continueProcess();
        if (self->isPaused())
            self->resumeDownload();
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
            Async::launch(self->_cancelDownload(), QStringLiteral("cancelling the download"));
            if (self)
                self->_closeActivePopup();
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
            self->_closeActivePopup();
            self->_cancelVerification();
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
    d.onClose = d.onSecondary;
    _dialog = MivraDialogPopup::show(this, std::move(d), _theme);
    _dialog->setObjectName(name);
    connect(_dialog, &MivraDialogPopup::closed, this, [this] {
        _dialog.clear();
        _context.stepper->setCancelRequested(false);
        _context.stepper->hidePopup();
    });
    _context.stepper->showPopup();
}

void DownloadProgressWidget::continueProcess()
{
    _context.stepper->continueProcess();
    _closeActivePopup();
}

void DownloadProgressWidget::_closeActivePopup()
{
    if (!_context.stepper->popupShown())
        return;
    QPointer<MivraDialogPopup> top = _dialog;
    if (!top) {
        // Another screen's dialog (the logout question) no longer fits either.
        const auto open = window()->findChildren<MivraDialogPopup *>();
        for (MivraDialogPopup *dialog : open)
            if (dialog->isVisible())
                top = dialog;
    }
    if (top)
        top->close();
    _context.stepper->hidePopup();
}

void DownloadProgressWidget::closeWindow()
{
    _context.window->setPreventClose(false);
    _context.window->close();
}

void DownloadProgressWidget::refresh()
{
    if (_stopped)
        return;
    const MivraColors &colors = _theme.colors();
    const MivraIcons &icons = _theme.icons();
    IconTextButton *action = _view->action();
    _view->setIcon(icons.download_regular(), colors.defaultStaticIcon());
    auto failed = [&](const QString &message, const QColor &bar) {
        _view->setTitle(translate(QStringLiteral("downloadMessageDownloadFailed")), colors.defaultText());
        _view->setBar(1.0, bar);
        _view->setLowerLine(withBrandService(message), colors.errorIconAndText());
    };

    switch (_context.views->validationState) {
    case ValidationState::downloadSetupError:
        failed(QStringLiteral("downloadMessageLoginAgain"), colors.redTagBg());
        action->hide();
        return;
    case ValidationState::providerChecksumError:
        failed(QStringLiteral("downloadMessageErrorSourceCorrupted"), colors.redTagBg());
        action->hide();
        return;
    case ValidationState::fileChecksumError:
        failed(QStringLiteral("downloadMessageErrorDownloadCorrupted"), colors.errorIconAndText());
        action->set(icons.update_regular(), translate(QStringLiteral("downloadButtonRetryDownload")));
        action->show();
        return;
    case ValidationState::fileChecksumStarted: {
        const double shown = _showValidation ? _context.downloadController->validationProgress().value() : 0.0;
        _view->setTitle(translate(QStringLiteral("downloadMessageVerifyDownload")) + QLatin1Char(' ')
                            + ProgressWidget::percentText(shown),
                        colors.defaultText());
        _view->setBar(shown, colors.inProgress());
        _view->setLowerLine(QString(), colors.defaultText());
        action->hide();
        return;
    }
    default: break;
    }

    const DownloadStatus status = task ? task->status().value() : DownloadStatus::downloading;
    const double progress = task ? task->progress().value() : 0.0;
    if (status == DownloadStatus::failed) {
        _view->setTitle(translate(QStringLiteral("downloadMessageDownloadFailed")), colors.defaultText());
        _view->setBar(1.0, colors.redTagBg());
        _view->setLowerLine(ProgressWidget::sizeLine(progress, _totalSize, _sizes), colors.errorIconAndText());
        action->hide();
        return;
    }
    const bool paused = status == DownloadStatus::paused;
    const QString heading = paused ? QStringLiteral("downloadMessageDownloadPaused")
                                   : QStringLiteral("downloadMessageDownloadProgress");
    _view->setTitle(translate(heading) + QLatin1Char(' ') + ProgressWidget::percentText(progress),
                    colors.defaultText());
    _view->setBar(progress, paused ? colors.progressPaused() : colors.inProgress());
    QString lower = ProgressWidget::sizeLine(progress, _totalSize, _sizes);
    if (status == DownloadStatus::downloading && _stall.isStalled()) {
        lower += QStringLiteral("  ·  ") + translate(QStringLiteral("downloadMessageNoProgress"));
    } else if (estimator.averageSpeed() > 0) {
        lower += ProgressWidget::speedText(estimator.averageSpeed()) + QStringLiteral("  ·  ")
               + estimator.formattedEstimatedTime();
    }
    _view->setLowerLine(lower, colors.defaultText());
    if (status == DownloadStatus::downloading || paused) {
        action->set(paused ? icons.play_regular() : icons.pause_regular(),
                    translate(paused ? QStringLiteral("downloadButtonResume") : QStringLiteral("downloadButtonPause")));
        action->show();
    } else {
        action->hide();
    }
}
