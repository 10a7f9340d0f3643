#include "workflow/copy_job.h"

#include "controllers/download_controller.h"
#include "exceptions/stick_data_exception.h"
#include "service/usb_status_util.h"
#include "utils/async.h"
#include "utils/stack_trace.h"
#include "unzipper/unzipper.h"
#include "utils/translations.h"
#include "workflow/open_question.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTimer>
#include <QFileInfo>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>

namespace {

constexpr std::chrono::seconds pollInterval{1};

// The package is still the one the download verified, as far as a look at
// the folder can tell (its content is checked again by the download).
bool packageIsThere(const QString &path, std::optional<qint64> size)
{
    const QFileInfo file(path);
    return file.isFile() && (!size || file.size() == *size);
}

} // namespace

CopyJob::CopyJob(Parts parts, QObject *parent)
    : QObject(parent), _parts(std::move(parts)), _logger(Logger::get(QStringLiteral("CopyProgressWidget"))),
      _estimator(ProgressInfoUtil::programTexts())
{
    connect(_parts.stepper, &MivraStepperController::changed, this, &CopyJob::stepperListener);
    connect(_parts.views, &MivraViewsController::changed, this, &CopyJob::viewsListener);
}

CopyJob::~CopyJob()
{
    if (_running && _unzipper)
        _unzipper->cancelUnzip();
}

double CopyJob::progress() const
{
    if (!_started || !_unzipper)
        return 0.0;
    return (isChecking() ? _unzipper->checkProgress() : _unzipper->unzipProgress()).value();
}

QString CopyJob::packagePath() const
{
    const auto &update = _parts.views->selectedUpdate;
    return DownloadController::finalFilePath(_parts.tallo->path(), update ? update->fileName() : QString());
}

std::optional<qint64> CopyJob::packageSize() const
{
    const auto &update = _parts.views->selectedUpdate;
    return update ? std::optional<qint64>(update->contentLength()) : std::nullopt;
}

bool CopyJob::isFinishing() const
{
    return _running && _unzipper && (_unzipper->isFinishing() || _unzipper->status() == UnzipperStatus::finished);
}

void CopyJob::start()
{
    if (_running || _held || !_parts.views->downloadFinished())
        return; // nothing to copy without a verified download
    _running = true;
    _started = false;
    _checking = false;
    _estimator.reset();
    _totalSize = 0;
    _zun = chosenZun();
    Async::launch(setupAndUnzip(), QStringLiteral("the copy"));
    emit changed();
}

// The workflow's state is set before: a copy area that redraws on the end
// must not find a copy wanted and none running.
void CopyJob::end()
{
    _polling = false;
    if (_progressTimer)
        _progressTimer->stop();
    _running = false;
    ++_run;
    emit changed();
}

void CopyJob::cancel()
{
    _held = true;
    if (_unzipper)
        _unzipper->cancelUnzip();
    if (_running)
        end();
}

void CopyJob::restart()
{
    _logger.info(QStringLiteral("Clicked restart unzip."));
    if (_running)
        end();
    _held = false;
    _started = false;
    _checking = false;
    _estimator.reset();
    _parts.views->restartCopy();
}

void CopyJob::viewsListener()
{
    if (!_parts.views->downloadFinished())
        _held = false; // a new download, a new copy
}

void CopyJob::stepperListener()
{
    if (_parts.stepper->logoutRequested())
        cancel();
}

QCoro::Task<> CopyJob::setupAndUnzip()
{
    const auto alive = Async::guard(this);
    const int run = _run;
    if (_unzipper) {
        disconnect(_unzipper.get(), nullptr, this, nullptr);
        if (_unzipper->isWorking()) {
            // A cancelled unpacking may still be making its last data durable
            // on a slow stick: it goes once its worker answers, never on this
            // thread now. The library has one cancel flag, which the new
            // unpacking clears, so the new one waits for that answer.
            QPointer<UnzipperManager> old = _unzipper.release();
            old->setParent(this); // goes with the job at the latest
            auto stopping = qCoro(old.data(), &UnzipperManager::stopped);
            co_await std::move(stopping);
            // Its worker has answered: it goes at once (its thread has nothing
            // left to do), before the new unpacking clears the flag.
            delete old.data();
            if (!alive || run != _run)
                co_return;
        }
        _unzipper.reset();
    }
    _unzipper = _parts.unzipperManager ? _parts.unzipperManager() : std::make_unique<UnzipperManager>();
    // The end of an unpacking is handled at once rather than at the next poll.
    connect(_unzipper.get(), &UnzipperManager::statusChanged, this, [this](UnzipperStatus status) {
        if (status == UnzipperStatus::checking) {
            _checking = true;
            _estimator.reset(); // the read back has its own speed and time left
            emit changed();
        } else if (status != UnzipperStatus::started && status != UnzipperStatus::unzipping) {
            QTimer::singleShot(0, this, &CopyJob::onTick);
        }
    });
    // The final flush may take minutes: shown as soon as it begins.
    _unzipper->unzipProgress().addListener([this, manager = _unzipper.get()](const double &) {
        if (manager == _unzipper.get() && isFinishing())
            emit changed();
    });
    MivraViewsController *views = _parts.views;
    Logger &logger = _logger;
    _target = views->selectedUsbDevice ? views->selectedUsbDevice->mountingPoint() : QString();
    const QString source = packagePath();
    if (!packageIsThere(source, packageSize())) {
        // Gone from the folder since it was verified (a kept file deleted
        // between runs): not the stick's fault. The download starts again.
        logger.warning(QStringLiteral("The downloaded package is missing or changed, downloading it again: ") + source);
        views->restartProcess();
        end();
        co_return;
    }
    QStringList names;
    try {
        _unzipper->setupUnzipperManager(source, _target);
        _started = true;
        // Reads the archive's directory only.
        _totalSize = double(_unzipper->totalSize());
        names = _unzipper->allFiles();
        emit changed(); // the size line shows the total at once, not at the next poll
    } catch (const std::exception &e) {
        // The unpacking is still started and reports its own failure.
        logger.severe(QStringLiteral("Error retrieving zip file info"), LogError(e), currentStackTrace());
    }
    // Whatever is at the mount point now is checked in full: a stick swapped
    // since it was chosen, or since the copy first started, is not written to.
    USBStatus verdict = USBStatus::unexpectedError;
    if (views->selectedUsbDevice && _parts.checkCopyStick) {
        const FullUpdates entry = views->selectedVehicle
                                    ? _parts.updates->fullUpdatesByVin.value(views->selectedVehicle->vin())
                                    : FullUpdates();
        const std::optional<qint64> size = views->selectedUpdate
                                             ? std::optional<qint64>(views->selectedUpdate->contentLength())
                                             : std::nullopt;
        auto checking = _parts.checkCopyStick(*views->selectedUsbDevice, size, entry.headUnit(), views->copyStick,
                                              names);
        const CopyStickVerdict checked = co_await std::move(checking);
        if (!alive || run != _run)
            co_return;
        verdict = checked.status;
        if (verdict == USBStatus::allGood && !views->copyStick)
            views->copyStick = checked.identity;
    }
    logger.info(QStringLiteral("USB check before the copy: ") + USBStatuses::name(verdict));
    if (verdict != USBStatus::allGood) {
        // Before the end: nobody may start another copy meanwhile.
        views->usbValidationFailed(StickFailure::refused(verdict));
        end();
        co_return;
    }
    if (!_progressTimer)
        _progressTimer = _parts.timers();
    _polling = true;
    _progressTimer->start(pollInterval, [this] { onTick(); });
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(0);
    co_await timer; // after the current frame
    if (!alive || run != _run)
        co_return;
    _unzipper->startUnzip();
}

void CopyJob::onTick()
{
    if (!_polling || !_unzipper)
        return;
    switch (_unzipper->status()) {
    case UnzipperStatus::started: _logger.info(QStringLiteral("Unzip has been started.")); break;
    case UnzipperStatus::unzipping:
    case UnzipperStatus::checking:
        _estimator.calculateProgressInfo(progress(), _totalSize);
        if (int(std::trunc(_estimator.lastProgress() * 100)) % 5 == 0)
            _logger.info(_estimator.formatToLog());
        break;
    case UnzipperStatus::finished:
        _polling = false;
        _progressTimer->stop();
        Async::launch(finishCopy(_target), QStringLiteral("finishing the copy"));
        break;
    case UnzipperStatus::cancelled:
        _logger.info(QStringLiteral("Unzip has been cancelled."));
        end();
        break;
    case UnzipperStatus::error:
        _logger.severe(QStringLiteral("Unzip error."));
        _polling = false;
        _progressTimer->stop();
        Async::launch(failCopy(_target, Failure::stick), QStringLiteral("the failed copy"));
        break;
    case UnzipperStatus::notKept:
        _polling = false;
        _progressTimer->stop();
        Async::launch(failCopy(_target, Failure::notKept), QStringLiteral("the failed copy"));
        break;
    }
    emit changed();
}

QCoro::Task<> CopyJob::finishCopy(QString target)
{
    const auto alive = Async::guard(this);
    const int run = _run;
    Logger &logger = _logger;
    MivraViewsController *views = _parts.views;
    logger.info(QStringLiteral("Unzip has been completed."));
    // An open question about the copy ("Cancel the copy?") is answered first.
    auto answered = whenNoQuestionIsOpen(_parts.stepper);
    co_await std::move(answered);
    if (!alive || run != _run)
        co_return;
    logger.info(QStringLiteral("Verifying the contents of the zipped files on USB drive."));
    QList<ArchiveEntry> entries;
    try {
        entries = _unzipper->allEntries(); // the archive's directory only
    } catch (const std::exception &e) {
        logger.severe(QStringLiteral("Error retrieving zip file info"), LogError(e), currentStackTrace());
    }
    // The stick is slow: every entry is looked up on a worker thread.
    auto checking = QtConcurrent::run([entries, target] {
        USBStatusUtil util;
        return !entries.isEmpty() && util.verifyUSBEntries(entries, target);
    });
    const bool complete = co_await std::move(checking);
    if (!alive || run != _run)
        co_return;
    if (!complete) {
        logger.severe(QStringLiteral("Target folder does not have the same files."));
        auto failing = failCopy(target, Failure::filesMissing);
        co_await std::move(failing);
        co_return;
    }
    logger.info(QStringLiteral("Target folder has the same files, ending process."));

    if (_zun) {
        struct Written
        {
            QString failure;
            bool notKept = false;
        };
        auto writing = QtConcurrent::run([security = _securityService, record = *_zun, target]() -> Written {
            try {
                security.addSecurityFile(record, target);
                return {};
            } catch (const StickDataException &e) {
                return {e.message(), true};
            } catch (const std::exception &e) {
                return {QString::fromUtf8(e.what())};
            }
        });
        const Written written = co_await std::move(writing);
        if (!alive || run != _run)
            co_return;
        const QString &failure = written.failure;
        if (written.notKept) {
            logger.severe(QStringLiteral("The stick did not keep the data written to it: ") + failure);
            if (_parts.metrics)
                _parts.metrics->add(QStringLiteral("mivra_unzip_check_failed"), _zun->filePath());
            auto failing = failCopy(target, Failure::notKept);
            co_await std::move(failing);
            co_return;
        }
        if (!failure.isEmpty()) {
            // Not finished without its activation file: the copy can be made again.
            logger.severe(QStringLiteral("Cannot write the activation file: ") + failure);
            views->zipFileCopyError();
            end();
            co_return;
        }
    }
    USBStatusUtil util;
    auto cleaning = util.deleteFilesOnUsb(target, entries);
    co_await std::move(cleaning);
    if (!alive || run != _run)
        co_return;
    views->finishCopy();
    end();
}

// The package gone from the download folder leads back to the download; a
// stick no longer at the mount point (or another one there) was removed;
// otherwise missing files ask for the copy again, data the stick did not keep
// and any other failure show the stick error panel.
QCoro::Task<> CopyJob::failCopy(QString target, Failure failure)
{
    const auto alive = Async::guard(this);
    const int run = _run;
    struct Cause
    {
        bool packageGone = false;
        bool stickGone = false;
    };
    auto looking = QtConcurrent::run(
        [source = packagePath(), size = packageSize(), target, chosen = _parts.views->copyStick] {
            Cause cause;
            cause.packageGone = !packageIsThere(source, size);
            const std::optional<StickIdentity> now = StickIdentity::read(target);
            cause.stickGone = !now || (chosen && !now->isSameStick(*chosen));
            return cause;
        });
    const Cause cause = co_await std::move(looking);
    if (!alive || run != _run)
        co_return;
    MivraViewsController *views = _parts.views;
    if (cause.packageGone) {
        _logger.warning(QStringLiteral("The downloaded package is missing or changed, downloading it again."));
        views->restartProcess();
    } else if (cause.stickGone) {
        _logger.warning(QStringLiteral("The USB stick was removed during the copy: ") + target);
        views->usbValidationFailed(StickFailure::removed());
    } else if (failure == Failure::filesMissing) {
        views->zipFileCopyError();
    } else if (failure == Failure::notKept) {
        views->usbValidationFailed(StickFailure::notKept());
    } else {
        views->usbValidationFailed();
    }
    end();
}

std::optional<Zun> CopyJob::chosenZun() const
{
    const auto &vehicle = _parts.views->selectedVehicle;
    if (!vehicle || !_parts.updates->fullUpdatesByVin.contains(vehicle->vin()))
        return std::nullopt;
    return _parts.updates->fullUpdatesByVin.value(vehicle->vin()).zun();
}

QCoro::Task<std::optional<UnfinishedCopy>> CopyJob::unfinishedCopy()
{
    const auto alive = Async::guard(this);
    const std::optional<Zun> zun = chosenZun();
    const QString activation = zun && zun->inputMode() == InputMode::usb ? zun->filePath() : QString();
    // The archive's directory only, read by the unpacker library unless the
    // file is the one read last time.
    auto reading = QtConcurrent::run(
        [source = packagePath(), size = packageSize(), known = _directory]() -> std::optional<PackageDirectory> {
            if (!packageIsThere(source, size))
                return std::nullopt;
            const QFileInfo file(source);
            PackageDirectory directory{source, file.size(), file.lastModified(), {}};
            if (known && known->path == directory.path && known->size == directory.size
                && known->modified == directory.modified)
                return known;
            try {
                Unzipper unzipper;
                directory.entries = ArchiveEntry::fromListing(unzipper.getEntries(source));
            } catch (const std::exception &) {
                return std::nullopt;
            }
            return directory;
        });
    const std::optional<PackageDirectory> directory = co_await std::move(reading);
    if (alive && directory)
        _directory = directory;
    if (!directory || directory->entries.isEmpty())
        co_return std::nullopt;
    co_return UnfinishedCopy(directory->entries, activation);
}

QCoro::Task<bool> CopyJob::holdsUnfinishedCopy(QString mountPoint)
{
    auto making = unfinishedCopy();
    const std::optional<UnfinishedCopy> copy = co_await std::move(making);
    if (!copy)
        co_return false;
    auto looking = QtConcurrent::run([copy = *copy, mountPoint] { return copy.isAllThatIsOn(mountPoint); });
    co_return co_await std::move(looking);
}

QCoro::Task<bool> CopyJob::removeUnfinishedCopy(QString mountPoint)
{
    Logger &logger = _logger; // lives for the process
    auto making = unfinishedCopy();
    const std::optional<UnfinishedCopy> copy = co_await std::move(making);
    if (!copy)
        co_return false;
    logger.info(QStringLiteral("Removing the unfinished copy from ") + mountPoint);
    auto removing = QtConcurrent::run([copy = *copy, mountPoint] { return copy.removeFrom(mountPoint); });
    const bool removed = co_await std::move(removing);
    if (!removed)
        logger.warning(QStringLiteral("The unfinished copy could not be removed completely from ") + mountPoint);
    co_return removed;
}
