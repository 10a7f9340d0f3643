/*
 * Takes the chosen package from the first request to a checked file, and moves the workflow's
 * phase at each outcome. start() queues setUp(), which obtains the transfer task; onTick() watches
 * that task and hands a completed one to verify(), which compares the checksum and, when a copy
 * follows, checks the stick again. The coroutines outlast user actions, so setUp() and verify()
 * carry the value of _run they began with and stop after a wait if forget() has raised it since.
 * forget() must come before a new start(), which does nothing while _active is set.
 */
#include "workflow/download_job.h"

#include "exceptions/app_exception.h"
#include "exceptions/cancelled_validation_exception.h"
#include "utils/async.h"
#include "utils/stack_trace.h"
#include "utils/translations.h"
#include "workflow/open_question.h"

#include <QCoro/QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>

namespace {

constexpr std::chrono::seconds pollInterval{1};

enum class Removal { deleted, missing, failed };

// Removes a file on a worker thread (a multi-gigabyte file takes a while to
// go); the outcome, with the error where it failed.
QCoro::Task<std::pair<Removal, QString>> removeFile(QString path)
{
    // The path is captured by value because the lambda runs on another thread. A file that is
    // already gone is told apart from one that can't be removed, so that the caller can log them
    // differently.
    auto removing = QtConcurrent::run([path] {
        if (!QFile::exists(path))
            return std::pair(Removal::missing, QString());
        QFile file(path);
        if (file.remove())
            return std::pair(Removal::deleted, QString());
        return std::pair(Removal::failed, file.errorString());
    });
    co_return co_await std::move(removing);
}

// Removes the package file from the folder off the user-interface thread,
// logging what happened under the completion page's name; nothing is shown.
QCoro::Task<> removeDownloadedPackage(QString folder, QString fileName)
{
    Logger &logger = Logger::get(QStringLiteral("ProcessCompletedPage"));
    QString path;
    try {
        // The path the download wrote: only a plain name inside the folder.
        path = DownloadController::finalFilePath(folder, fileName);
    } catch (const std::exception &error) {
        logger.severe(QStringLiteral("Error deleting downloaded map."), LogError(error));
        co_return;
    }
    logger.info(QStringLiteral("Downloaded map will be deleted at ") + path + QStringLiteral(" ."));
    auto removing = removeFile(path);
    const auto [outcome, error] = co_await std::move(removing);
    switch (outcome) {
    case Removal::deleted: logger.info(QStringLiteral("Deleted downloaded map.")); break;
    case Removal::missing:
        logger.warning(QStringLiteral("Downloaded map at ") + path + QStringLiteral(" was not found."));
        break;
    case Removal::failed:
        logger.severe(QStringLiteral("Error deleting downloaded map."), LogError(QStringLiteral("FileError"), error));
        break;
    }
}

} // namespace

DownloadJob::DownloadJob(Parts parts, QObject *parent)
    : QObject(parent), _parts(std::move(parts)), _logger(Logger::get(QStringLiteral("DownloadProgressWidget"))),
      _estimator(ProgressInfoUtil::programTexts())
{
    connect(_parts.stepper, &MivraStepperController::changed, this, &DownloadJob::stepperListener);
    connect(_parts.views, &MivraViewsController::changed, this, &DownloadJob::viewsListener);
    if (_parts.tallo)
        connect(_parts.tallo, &TalloService::changed, this, &DownloadJob::folderListener);
}

DownloadJob::~DownloadJob()
{
    if (_task)
        _task->status().removeListener(_statusListener);
    // A check nobody waits for any more stops at its next block.
    if (_verifying)
        _controller->cancelDownloadedFileChecksumValidation();
    useController(nullptr);
}

void DownloadJob::useController(DownloadController *controller)
{
    // Returning early for the same controller keeps its listener from being registered twice,
    // which would emit changed() twice for one step of the check.
    if (controller == _controller)
        return;
    if (_controller)
        _controller->validationProgress().removeListener(_verificationListener);
    _controller = controller;
    if (!_controller)
        return;
    QPointer self(this);
    _verificationListener = _controller->validationProgress().addListener([self](const double &) {
        if (self && self->_verificationShown)
            emit self->changed();
    });
}

bool DownloadJob::isPaused() const
{
    return _task && _task->status().value() == DownloadStatus::paused;
}

DownloadStatus DownloadJob::status() const
{
    // Before the set-up has produced a task, the job reports itself as downloading, with a
    // progress of 0.
    return _task ? _task->status().value() : DownloadStatus::downloading;
}

double DownloadJob::progress() const
{
    return _task ? _task->progress().value() : 0.0;
}

double DownloadJob::verificationProgress() const
{
    return _verificationShown && _controller ? _controller->validationProgress().value() : 0.0;
}

void DownloadJob::start(Ending ending)
{
    // _active stays set after the transfer and its check have ended, so a page that calls start()
    // again doesn't download twice; forget() clears it.
    if (_active)
        return;
    _active = true;
    _ending = ending;
    useController(_parts.controller());
    const MivraViewsController &views = *_parts.views;
    FullUpdates entry;
    if (views.selectedVehicle)
        entry = _parts.updates->fullUpdatesByVin.value(views.selectedVehicle->vin());
    const QString session = _parts.updates->session ? _parts.updates->session->sessionId() : QString();
    _url = views.selectedUpdate ? views.selectedUpdate->url() : QString();
    const QString checksum = views.selectedUpdate ? views.selectedUpdate->checksum() : QString();
    _fileName = views.selectedUpdate ? views.selectedUpdate->fileName() : QString();
    _totalSize = views.selectedUpdate ? double(views.selectedUpdate->contentLength()) : 0.0;
    // A cancel before the timer fires raises _run, and the queued lambda then finds another number
    // and sets nothing up.
    const int run = _run;
    // After the current frame: whoever started it finishes what it is doing first.
    QPointer self(this);
    QTimer::singleShot(0, this, [self, run, storage = entry.fileStorageType(), session, url = _url, checksum] {
        if (self && run == self->_run)
            Async::launch(self->setUp(run, storage, session, url, checksum), QStringLiteral("the download setup"));
    });
    // Polling begins before there is a task; until setUp() has stored one, a tick only emits
    // changed().
    startPolling();
    emit changed();
}

QCoro::Task<> DownloadJob::setUp(int run, QString storageType, QString session, QString url, QString checksum)
{
    const auto alive = Async::guard(this);
    DownloadController *controller = _controller;
    try {
        const QString folder = _parts.tallo->path();
        if (folder.isEmpty())
            throw AppException(QStringLiteral("No download folder is set."));
        _path = DownloadController::finalFilePath(folder, _fileName);
        auto preparing = controller->setupDownload(storageType, session, url);
        co_await std::move(preparing);
        // The set-up may finish after a cancel or after the job is gone. Going on would start a
        // transfer that nobody asked for, so this check comes before the members are used again.
        if (!alive || run != _run)
            co_return;
        // The expected checksum is compared with the source's before a byte of the package is
        // requested; on a mismatch no task is created and the workflow shows its own error for it.
        if (!controller->validateSourceChecksum(checksum)) {
            stopPolling();
            _parts.views->akamaiValidationFailed();
            co_return;
        }
        _task = controller->startDownload(_path, qint64(_totalSize));
        watchTask();
        _parts.metrics->add(QStringLiteral("mivra_download_started"), url);
        _logger.info(QStringLiteral("Download started."));
    } catch (const std::exception &e) {
        // An error from an abandoned set-up is dropped, so it can't put a newer run into the error
        // phase.
        if (!alive || run != _run)
            co_return;
        stopPolling();
        _parts.views->downloadSetupFailed();
        _logger.severe(QStringLiteral("Error setting up download."), LogError(e), currentStackTrace());
        emit changed();
    }
}

void DownloadJob::watchTask()
{
    // The end of a transfer is handled at once rather than at the next poll.
    QPointer self(this);
    // The tick is queued rather than called from within the status notification. If the timer's
    // tick handles the end first, polling is already off and the queued one returns without a
    // second check or failure report.
    auto onStatus = [self](const DownloadStatus &status) {
        if (status == DownloadStatus::completed || status == DownloadStatus::canceled
            || status == DownloadStatus::failed)
            QTimer::singleShot(0, self, [self] {
                if (self)
                    self->onTick();
            });
    };
    _statusListener = _task->status().addListener(onStatus);
    onStatus(_task->status().value()); // a file kept from earlier completes before we listen
    stepperListener();                 // a question already open holds the transfer at once
    emit changed();
}

void DownloadJob::startPolling()
{
    if (!_progressTimer)
        _progressTimer = _parts.timers();
    // The flag is needed beside the timer, since the ticks queued by watchTask() don't come from
    // the timer and must also be ignored once polling has stopped.
    _polling = true;
    _progressTimer->start(pollInterval, [this] { onTick(); });
}

void DownloadJob::stopPolling()
{
    _polling = false;
    if (_progressTimer)
        _progressTimer->stop();
}

void DownloadJob::onTick()
{
    if (!_polling)
        return;
    if (_task) {
        switch (_task->status().value()) {
        case DownloadStatus::downloading: {
            const double progress = _task->progress().value();
            _estimator.calculateProgressInfo(progress, _totalSize);
            _stall.sample(progress);
            // Logs only at whole percents divisible by five: 0.257 becomes 25 and is logged, 0.267
            // becomes 26 and is not. A slow transfer can log the same percent on several ticks.
            if (int(std::trunc(_estimator.lastProgress() * 100)) % 5 == 0)
                _logger.info(_estimator.formatToLog());
            break;
        }
        case DownloadStatus::completed:
            _logger.info(QStringLiteral("Validating download."));
            _parts.metrics->add(QStringLiteral("mivra_download_completed"), _url);
            // Stopped before the check is launched, so that a tick still in the queue can't launch
            // a second one.
            stopPolling();
            if (!_verifying)
                Async::launch(verify(_run), QStringLiteral("the download check"));
            break;
        case DownloadStatus::canceled: stopPolling(); break;
        case DownloadStatus::paused:
            // Repeated on each tick of a pause, so the time spent paused counts neither as a slow
            // transfer nor as a stall.
            _estimator.stopEstimates();
            _stall.reset();
            break;
        case DownloadStatus::failed:
            // Once per task: a transfer that gave up stays so.
            if (!_failureRecorded) {
                _parts.metrics->add(QStringLiteral("mivra_download_failed"), _url);
                if (const std::optional<DownloadFailure> why = failure())
                    _parts.metrics->add(QStringLiteral("mivra_download_failure_reason"), why->reasonName());
                _failureRecorded = true;
                stopPolling();
                _parts.views->downloadFailed();
            }
            break;
        }
    }
    emit changed();
}

QCoro::Task<> DownloadJob::verify(int run)
{
    const auto alive = Async::guard(this);
    // These are copied out of the job because the coroutine may resume after the job is destroyed;
    // the handlers below log before alive is tested.
    Logger &logger = _logger;
    MetricStreamService *metrics = _parts.metrics;
    MivraViewsController *views = _parts.views;
    const QString url = _url;
    // _verifying falls as soon as the check ends, while _verificationShown lasts until forget(),
    // so verificationProgress() keeps its final value while an open question delays the result.
    _verifying = true;
    _verificationShown = true;
    views->startFileValidation();
    bool matches = false;
    bool failed = false;
    try {
        auto checking = _controller->validateDownloadedFileChecksum(_path);
        matches = co_await std::move(checking);
    } catch (const CancelledValidationException &) {
        // Nothing is reported to the workflow here: cancel() and cancelVerification() move it
        // themselves, and in the destructor's case there is no job left to do it.
        logger.info(QStringLiteral("Checksum Validation was cancelled."));
        if (alive)
            _verifying = false;
        co_return;
    } catch (const std::exception &e) {
        logger.warning(QStringLiteral("Download corrupted."), LogError(e), currentStackTrace());
        // The failure is only noted here, since it must wait for an open question and C++ doesn't
        // allow co_await inside a handler.
        failed = true;
    }
    if (!alive || run != _run)
        co_return;
    _verifying = false;
    // The answer to an open question ("Stop checking?") comes first.
    auto answered = whenNoQuestionIsOpen(_parts.stepper);
    co_await std::move(answered);
    // Tested again because the answer itself may have been to stop, in which case _run has moved
    // on and the result must not be shown.
    if (!alive || run != _run)
        co_return;
    if (failed) {
        views->fileValidationFailed();
        co_return;
    }
    if (!matches) {
        metrics->add(QStringLiteral("mivra_computed_checksum_mismatch"), url);
        views->fileValidationFailed();
        co_return;
    }
    metrics->add(QStringLiteral("mivra_computed_checksum_success"), url);
    // Without a copy to follow, the matching checksum ends the workflow, and the stick isn't
    // looked at.
    if (_ending == Ending::download) {
        views->finishDownload();
        co_return;
    }

    // The stick once more: it may have been filled, changed or pulled out meanwhile.
    USBStatus verdict = USBStatus::unexpectedError;
    // With no stick chosen or no check supplied, the verdict stays unexpectedError and the copy is
    // refused; a check that throws ends the same way.
    if (views->selectedUsbDevice && _parts.checkStick) {
        FullUpdates entry;
        if (views->selectedVehicle)
            entry = _parts.updates->fullUpdatesByVin.value(views->selectedVehicle->vin());
        const std::optional<qint64> size = views->selectedUpdate
                                             ? std::optional<qint64>(views->selectedUpdate->contentLength())
                                             : std::nullopt;
        try {
            auto checking = _parts.checkStick(*views->selectedUsbDevice, size, entry.headUnit());
            verdict = co_await std::move(checking);
        } catch (const std::exception &e) {
            logger.severe(QStringLiteral("USB pre-copy validation failed."), LogError(e), currentStackTrace());
        }
        if (!alive || run != _run)
            co_return;
    }
    logger.info(QStringLiteral("USB pre-copy validation result: ") + USBStatuses::name(verdict));
    if (verdict == USBStatus::allGood)
        views->finishDownload();
    else
        views->usbValidationFailed(StickFailure::refused(verdict));
}

void DownloadJob::pause()
{
    // Cleared first, so a pause asked for by the user isn't undone when a question closes.
    // stepperListener() sets the flag again after its own call.
    _pausedForQuestion = false;
    if (!_task)
        return;
    _controller->pauseDownload(); // completes at once
    _estimator.stopEstimates();
    _stall.reset();
    emit changed();
}

void DownloadJob::resume()
{
    _pausedForQuestion = false;
    if (!_task)
        return;
    _controller->resumeDownload(); // completes at once
    _stall.reset();
    emit changed();
}

QCoro::Task<> DownloadJob::cancel()
{
    const auto alive = Async::guard(this);
    // Taken before the waits, since a start during them may give _path a new value.
    const QString partial = partialPath();
    DownloadController *controller = _controller;
    // Must precede forget(), which clears _verifying; the check would otherwise read on through
    // the file.
    if (_verifying)
        controller->cancelDownloadedFileChecksumValidation();
    forget(); // a setup or check still on its way starts nothing
    if (!controller) {
        startOver();
        co_return;
    }
    auto cancelling = controller->cancelDownload();
    co_await std::move(cancelling);
    // The partial file goes only after the transfer has been cancelled, so that it isn't removed
    // while still being written.
    if (!partial.isEmpty()) {
        auto removing = removeFile(partial);
        co_await std::move(removing);
    }
    if (alive)
        startOver();
}

void DownloadJob::cancelVerification()
{
    // Doesn't touch the package on disk: the finished file stays in the folder, and the next start
    // checks it again.
    if (_controller)
        _controller->cancelDownloadedFileChecksumValidation();
    forget();
    startOver();
}

QCoro::Task<> DownloadJob::retry()
{
    // Removes the finished file first; if it stayed, the next start would take it as a kept
    // download and check the same bytes again.
    return startAgain(_path, QStringLiteral("User clicked on Retry download."));
}

QCoro::Task<> DownloadJob::tryAgain()
{
    // With _path at /a/p.zip and the folder now /b, /a/p.zip.partial is removed as nothing will
    // continue it there. If the folder is still /a, the partial file is left in place.
    return startAgain(folderChanged() ? partialPath() : QString(), QStringLiteral("User clicked on Try again."));
}

void DownloadJob::folderListener()
{
    // A new folder restarts the download by itself only if the failure had to do with the folder.
    // _retrying is tested because the phase remains downloadFailed while startAgain() waits for a
    // removal.
    const std::optional<DownloadFailure> why = failure();
    if (_parts.views->phase() == WorkflowPhase::downloadFailed && why && why->concernsTheFolder() && !_retrying
        && folderChanged())
        Async::launch(tryAgain(), QStringLiteral("the download in the new folder"));
}

QString DownloadJob::partialPath() const
{
    // Empty until a set-up has worked out the path, which tells the callers that there is nothing
    // to remove.
    return _path.isEmpty() ? QString() : _path + QStringLiteral(".partial");
}

bool DownloadJob::folderChanged() const
{
    // Compares the folder of the last set-up with the current one, both as absolute paths, so a
    // different spelling such as a doubled separator doesn't count as a change.
    return !_path.isEmpty() && QFileInfo(_path).absolutePath() != QDir(_parts.tallo->path()).absolutePath();
}

std::optional<DownloadFailure> DownloadJob::failure() const
{
    return _task ? _task->failure() : std::nullopt;
}

QCoro::Task<> DownloadJob::startAgain(QString removeFirst, QString logLine)
{
    // A second click during the removal below is ignored; otherwise two restarts would follow one
    // another.
    if (_retrying)
        co_return;
    _retrying = true;
    const auto alive = Async::guard(this);
    _logger.info(logLine);
    if (!removeFirst.isEmpty()) {
        auto removing = removeFile(removeFirst);
        co_await std::move(removing);
        if (!alive)
            co_return;
    }
    _retrying = false;
    const Ending ending = _ending;
    // Comes before restartProcess() and start(): it clears _active, without which start() would
    // return at once and viewsListener() could step in during the restart.
    forget();
    _parts.views->restartProcess();
    start(ending); // the progress shown starts again from nothing
}

void DownloadJob::removePackage()
{
    // One removal per run, however often the page asks; forget() allows it again for the next
    // download.
    if (_packageRemoved)
        return;
    _packageRemoved = true;
    const auto &update = _parts.views->selectedUpdate;
    if (update)
        Async::launch(removeDownloadedPackage(_parts.tallo->path(), update->fileName()),
                      QStringLiteral("removing the downloaded package")); // only logs
}

// The workflow starts over at the first step, its choices kept.
void DownloadJob::startOver()
{
    _parts.views->restartProcess();
    _parts.stepper->restart();
}

// Back to no download: a new start begins from the set-up.
void DownloadJob::forget()
{
    // Outdates the set-up or check still waiting, which sees the new number when it resumes.
    // _controller and _path are kept, so cancel() can still clean up and the folder can still be
    // compared.
    ++_run;
    stopPolling();
    _active = false;
    _verifying = false;
    _verificationShown = false;
    _failureRecorded = false;
    _pausedForQuestion = false;
    _packageRemoved = false;
    // The listener is taken off while the task is still held, as the reset below gives up the only
    // pointer this job has to it.
    if (_task)
        _task->status().removeListener(_statusListener);
    _task.reset();
    _estimator.reset();
    _stall.reset();
    emit changed();
}

void DownloadJob::viewsListener()
{
    // The workflow started over (a copy cancelled): the next start downloads
    // anew, and a kept file is checked again.
    const MivraViewsController &views = *_parts.views;
    // Work in progress shares the downloading phase, so the phase alone doesn't show a restart. An
    // active job with none of these flags set has finished, and only then is it forgotten so that
    // start() works again.
    const bool running = _polling || _verifying || _retrying;
    if (_active && !running && views.phase() == WorkflowPhase::downloading)
        forget();
}

void DownloadJob::stepperListener()
{
    // A question holds the transfer; its answer lets it go on.
    if (!_task || _parts.views->phase() != WorkflowPhase::downloading)
        return;
    const DownloadStatus status = _task->status().value();
    const bool asked = _parts.stepper->popupShown();
    // Only a running transfer is paused here. One that the user had already paused keeps the flag
    // unset and so stays paused after the answer.
    if (asked && status == DownloadStatus::downloading) {
        pause();
        // Set after pause(), which clears it; in the other order the answer would never resume the
        // transfer.
        _pausedForQuestion = true;
    } else if (!asked && status == DownloadStatus::paused && _pausedForQuestion) {
        resume();
    }
}
