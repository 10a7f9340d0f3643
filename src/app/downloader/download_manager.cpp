/*
 * Fetches one file at a time into a ".partial" file beside its final path, continues it by byte
 * range after an interruption and renames it once its length matches the server's. _download
 * prepares the partial file and sends the request; the head and the chunks pass through
 * onResponseHead and onStreamData to the writer, and _completeFile checks the result. Broken or
 * stalled attempts are mostly left to the watchdog timer, which probes the network and starts
 * _download again. Coroutines compare the task or the request after a wait, because a cancel or a
 * new download may have replaced it meanwhile. Attempts that gain no byte are counted, and a long
 * enough run of the same fault fails the task.
 */
#include "downloader/download_manager.h"

#include "downloader/content_range.h"
#include "env/env.h"
#include "exceptions/app_exception.h"
#include "exceptions/argument_exception.h"
#include "exceptions/http_exception.h"
#include "providers/http_transfer_control.h"
#include "utils/async.h"
#include "utils/plain_file_name.h"
#include "utils/stack_trace.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString errorText(const std::exception_ptr &error)
{
    return LogError::from(error).message;
}

QString orNull(const std::optional<qint64> &value)
{
    return value ? QString::number(*value) : QStringLiteral("null");
}

// A range answer that does not fit the request.
class UnfitRangeException : public AppException
{
public:
    using AppException::AppException;
};

} // namespace

DownloadManager::DownloadManager(std::shared_ptr<HttpClient> httpClient, ConnectivityProbe probe,
                                 PeriodicTimerFactory timerFactory, QObject *parent)
    : QObject(parent), _httpClient(std::move(httpClient)), _probe(std::move(probe)),
      _timerFactory(std::move(timerFactory)), _logger(Logger::get(QStringLiteral("DownloadManager"))),
      _writer(std::make_unique<PartialFileWriter>())
{
    if (!_probe)
        _probe = [] { return probeConnectivity(QUrl(Env::connectivityProbeUrl())); };
    connect(_writer.get(), &PartialFileWriter::progressed, this, &DownloadManager::_onDisk);
    // Counterpart of the hold set in onStreamData: the network may deliver again once the writer
    // has caught up.
    connect(_writer.get(), &PartialFileWriter::drained, this, [this] {
        if (_subscription)
            _subscription->setHeld(false);
    });
    // Counts only while this transfer has the file open. During completion _fileOpen is already
    // false, and _completeFile looks at the failure that close() returns.
    connect(_writer.get(), &PartialFileWriter::failed, this, [this](const DownloadFailure &failure) {
        if (_fileOpen && _currentTask && _currentTask->status().value() != DownloadStatus::canceled)
            _fail(failure);
    });
}

DownloadManager::~DownloadManager()
{
    if (_subscription)
        _subscription->cancel();
}

std::shared_ptr<DownloadTask> DownloadManager::startDownload(const QString &url, QString path, qint64 expectedSize)
{
    if (url.isEmpty())
        throw ArgumentException(QStringLiteral("Url \"%1\" is not valid").arg(url));
    if (path.isEmpty())
        path = QStringLiteral(".");
    // The name comes from the address, so it has to pass the plain-name check before it is joined
    // to the folder.
    if (QFileInfo(path).isDir()) {
        const QString name = _getFileNameFromUrl(url);
        requirePlainFileName(name);
        path = QDir(path).filePath(name);
    }
    // One transfer at a time: whatever the previous task still had open goes.
    if (_subscription || _fileOpen)
        _closeFileWriteAndStreamSubscription(QStringLiteral("cancel download"));
    // The task is replaced before _download starts, since _download reads it and older coroutines
    // recognise by the change that they are outdated. A negative size becomes 0, which _onDisk
    // treats as unknown.
    _currentTask = std::make_shared<DownloadTask>(
        DownloadRequest{url, QDir::toNativeSeparators(path), std::max<qint64>(0, expectedSize)});
    // The size belongs to the file being fetched, not to the previous one.
    _totalBytes.reset();
    // Stalls and faults of the previous file must not count against this one.
    _stallCount = 0;
    _lastProgress = 0.0;
    _attemptOpen = false;
    _lastFault.reset();
    _faultsInARow = 0;
    // A QCoro task runs at once up to its first real wait, so a file already in place has its task
    // completed before it is returned.
    Async::launch(_download(), QStringLiteral("the download")); // runs until this transfer ends
    return _currentTask;
}

// Throws for a missing, malformed or negative length; 0 is accepted. The reason noLength is final
// for DownloadFailure::terminal, so such an answer is not asked for again.
qint64 DownloadManager::getContentLength(const HttpResponse &response)
{
    if (!response.hasHeader("content-length"))
        throw DownloadFailedException(DownloadFailureReason::noLength,
                                      QStringLiteral("The answer has no content-length header."));
    bool ok = false;
    const qint64 length = response.header("content-length").trimmed().toLongLong(&ok);
    if (!ok || length < 0)
        throw DownloadFailedException(DownloadFailureReason::noLength,
                                      QStringLiteral("The answer's content-length is not a number: ")
                                          + QString::fromLatin1(response.header("content-length")));
    return length;
}

QCoro::Task<> DownloadManager::_download()
{
    const auto alive = Async::guard(this);
    // This copy is compared with _currentTask after the wait, to notice that another download has
    // been started.
    const std::shared_ptr<DownloadTask> task = _currentTask;
    _finalPath = task->request().path;
    _partialPath = _finalPath + QStringLiteral(".partial");

    // A file under the final name counts as complete: no request is sent and no digest is set.
    if (QFileInfo(_finalPath).isFile()) {
        _logger.info(QStringLiteral("Download completed. File already in folder ") + _finalPath);
        _cancelConnectionRetryTimer();
        _setStatus(DownloadStatus::completed);
        co_return;
    }
    // A pause outlives a new attempt; the request created below is then paused too.
    if (task->status().value() != DownloadStatus::paused)
        _setStatus(DownloadStatus::downloading);
    _runTimerBasedConnectionReset();
    // The bytes already in the partial file go into the digest before the request.
    _preparing = true;
    auto preparing = _writer->prepare(_partialPath);
    const PartialFileWriter::Prepared prepared = co_await std::move(preparing);
    if (!alive)
        co_return;
    _preparing = false;
    const DownloadStatus status = task->status().value();
    // While the partial file was being read, the task may have been replaced, cancelled or failed.
    // Whoever did that has set the state, so nothing is touched here.
    if (task != _currentTask || status == DownloadStatus::canceled || status == DownloadStatus::failed
        || prepared.cancelled)
        co_return;
    if (prepared.failure) {
        _fail(*prepared.failure);
        co_return;
    }
    // The length on disk is the offset to ask for: 500 bytes lead to "bytes=500-", an empty file
    // to "bytes=0-". _attemptStart keeps it, so that _attemptEnded can tell whether the attempt
    // gained anything.
    _receivedBytes = prepared.length;
    _attemptOpen = true;
    _attemptStart = *_receivedBytes;
    _rangeIgnored = false;

    auto *control = new HttpTransferControl(this);
    if (status == DownloadStatus::paused)
        control->pause();
    // The callbacks and the code after the wait recognise their own request by this pointer. Once
    // it is cleared or replaced, whatever still arrives from this request is ignored.
    _subscription = control;
    _restartFromZero = false;
    // Becomes true only after onResponseHead has accepted the head. A throw from there leaves it
    // false, so the error is judged as a bad answer and not as a broken stream.
    bool headSeen = false;
    HttpRequest request = HttpRequest::get(QUrl(task->request().url))
                              .header("range", "bytes=" + QByteArray::number(*_receivedBytes) + '-')
                              // A compressed body has no usable length and cannot be resumed by byte offset.
                              .header("Accept-Encoding", "identity")
                              .expect(HttpRequest::ResponseType::stream);
    // If the file has changed on the server, If-Range brings the whole new file instead of a range
    // that would be joined to old bytes. The validator is used only for the path it was stored
    // for.
    if (*_receivedBytes > 0 && _validatorPath == _finalPath && !_validator.isEmpty())
        request.header("If-Range", _validator);
    // A 416 comes back as an answer: its Content-Range tells the file's length.
    request.acceptStatus = [](int code) { return (code >= 200 && code <= 299) || code == 416; };
    request.readBufferSize = readBufferSize;
    request.control = control;
    // headSeen lives in this coroutine, which waits for the request to end, so the reference
    // holds. A 416 leaves it false, and the body of that answer never reaches the writer.
    request.onHead = [this, control, &headSeen](const HttpResponse &head) {
        if (_subscription != control || head.status == 416)
            return;
        onResponseHead(head);
        headSeen = true;
    };
    request.onData = [this, control, &headSeen](const QByteArray &chunk) {
        if (_subscription == control && headSeen)
            onStreamData(chunk);
    };

    // Keeps the client alive for the whole wait, even if this object is destroyed meanwhile.
    const std::shared_ptr<HttpClient> client = _httpClient;
    std::exception_ptr failure;
    HttpResponse answer;
    try {
        auto sending = client->send(std::move(request));
        answer = co_await std::move(sending);
    } catch (...) {
        // Only stored here and judged further down, after the checks that this object and this
        // request are still current.
        failure = std::current_exception();
    }
    if (!alive)
        co_return;
    const bool current = _subscription == control;
    // The control belongs to this attempt and goes even when another request has taken its place.
    // If the manager itself is gone, the control went with it as its child.
    control->deleteLater();
    if (!current)
        co_return; // closed meanwhile: cancel, retry or completion
    if (!failure) {
        if (answer.status == 416)
            onRangeNotSatisfiable(answer);
        else
            _downloadCompleted();
        co_return;
    }
    if (_restartFromZero) {
        // _receivedBytes has to drop to 0 before _attemptEnded compares it with the start of the
        // attempt, otherwise the fault would not be judged on the emptied file. When the run of
        // faults is full, the task has failed and no new request follows.
        _startAgainFromZero(errorText(failure));
        if (_attemptEnded(Fault::unfitRange, errorText(failure)))
            co_return;
        Async::launch(_download(), QStringLiteral("the download")); // asks for the whole file
        co_return;
    }
    if (headSeen) {
        handleStreamError(failure);
        co_return;
    }
    try {
        std::rethrow_exception(failure);
    } catch (const HttpException &e) {
        // _closeFileWriteAndStreamSubscription cancels before it clears _subscription, so a
        // request ending inside that call, before its head came, would pass the check above and
        // has to stop here.
        if (e.kind() == HttpException::Kind::cancelled)
            co_return;
        if (const auto terminal = DownloadFailure::terminal(failure)) {
            _fail(*terminal);
            co_return;
        }
        _logger.severe(QStringLiteral("Exception thrown during download: ") + e.message(), LogError(e),
                       e.stackTrace().isEmpty() ? currentStackTrace() : e.stackTrace());
        // No request is started from here: progress stands still, and the watchdog retries after
        // enough ticks. An error without a fault also clears the run of counted faults.
        _attemptEnded(std::nullopt, e.message());
    } catch (const UnfitRangeException &e) {
        _logger.severe(QStringLiteral("Exception thrown during download: ") + e.message(), LogError(e),
                       currentStackTrace());
        // Reached when the partial file need not be thrown away, for example because nothing had
        // been asked for beyond byte 0. The watchdog asks again until the run of faults is full.
        _attemptEnded(Fault::unfitRange, e.message());
    } catch (const std::exception &e) {
        if (const auto terminal = DownloadFailure::terminal(failure)) {
            _fail(*terminal);
            co_return;
        }
        _logger.severe(QStringLiteral("Exception thrown during download: ") + QString::fromUtf8(e.what()), LogError(e),
                       currentStackTrace());
        _attemptEnded(std::nullopt, QString::fromUtf8(e.what()));
    }
}

// Decides where the body belongs and opens the partial file only after all checks have passed.
// With 500 bytes on disk, a 206 with "bytes 500-1199/1200" and length 700 continues the file; a
// 200 with length 1200 starts at 0 and replaces it.
void DownloadManager::onResponseHead(const HttpResponse &head)
{
    const qint64 length = getContentLength(head);
    const qint64 requested = *_receivedBytes;
    qint64 start = 0;
    std::optional<qint64> completeLength;
    if (head.status == 206) {
        const auto range = ContentRange::parse(head.header("content-range"));
        // ContentRange::parse sets first and last together, so testing first is enough. Both ends
        // are inclusive: 500-1199 has to carry 1199 - 500 + 1 = 700 bytes.
        if (!range || !range->first || *range->last - *range->first + 1 != length)
            throw UnfitRangeException(QStringLiteral("The range answer's Content-Range is missing or does not fit: ")
                                      + QString::fromLatin1(head.header("content-range")));
        start = *range->first;
        completeLength = range->completeLength;
    }
    if (start != requested && start != 0) {
        // Bytes from elsewhere in the file cannot continue the partial file.
        _restartFromZero = requested > 0;
        throw UnfitRangeException(
            QStringLiteral("The answer starts at byte %1 instead of %2.").arg(start).arg(requested));
    }
    const bool restart = start != requested;
    if (restart) {
        // Only a partial answer continues the file; a whole body replaces it.
        _logger.warning(QStringLiteral("The server sent the whole file instead of the requested range; "
                                       "starting the partial file again."));
        _receivedBytes = 0;
        _rangeIgnored = true;
    }
    // With an unknown complete length ("*") the body is taken to reach the end of the file: 500 +
    // 700 = 1200.
    _totalBytes = completeLength.value_or(start + length);
    // A continued file keeps the validator of its first bytes.
    if (start == 0 || _validatorPath != _finalPath) {
        // The validator of the version being written, for later resumes.
        const QByteArray etag = head.header("etag").trimmed();
        _validatorPath = _finalPath;
        // If-Range needs a strong validator, so a weak ETag ("W/…") gives way to Last-Modified.
        // With neither, later requests go without If-Range.
        _validator = !etag.isEmpty() && !etag.startsWith("W/") ? etag : head.header("last-modified").trimmed();
    }
    _writer->open(restart);
    _fileOpen = true;
}

// A 416 means that nothing lies at the requested offset, and the length on disk decides what
// follows: equal to the server's size is complete, zero is a fault, shorter waits for the
// watchdog, longer or not comparable starts again at once.
void DownloadManager::onRangeNotSatisfiable(const HttpResponse &answer)
{
    const qint64 length = _receivedBytes.value_or(0); // no body came: the partial file as prepared
    const auto range = ContentRange::parse(answer.header("content-range"));
    // The size in this answer goes first, then the one an earlier answer for this task gave.
    const std::optional<qint64> size = range && range->completeLength ? range->completeLength : _totalBytes;
    if (size && length == *size) {
        // All bytes arrived but the file was never renamed (the program ended, say).
        _logger.severe(QStringLiteral("Requested bytes (%1) exceeds total file size (%2)")
                           .arg(orNull(_receivedBytes), orNull(size)));
        // _completeFile compares the closed file with _totalBytes, which may not have been set by
        // any head yet.
        _totalBytes = size;
        _downloadCompleted();
        return;
    }
    if (length == 0) {
        // Refused from the first byte: no later request asks for less.
        _logger.warning(QStringLiteral("Download not completed yet"));
        _attemptEnded(Fault::firstByteRefused,
                      QStringLiteral("The server refuses the file from its first byte (HTTP status 416)."));
        return;
    }
    if (size && length < *size) {
        _logger.warning(QStringLiteral("Download not completed yet"));
        _attemptEnded(std::nullopt, QStringLiteral("HTTP status 416"));
        return;
    }
    // Longer than the server's file, or no length to compare with: not this file.
    _startAgainFromZero(
        QStringLiteral("The partial file has %1 bytes, the server's file %2.").arg(length).arg(orNull(size)));
    _attemptEnded(std::nullopt, QStringLiteral("HTTP status 416"));
    Async::launch(_download(), QStringLiteral("the download")); // asks for the whole file
}

// Drops what has been received and puts the progress back to 0, but sends no request: the caller
// launches _download or leaves that to the watchdog. The file is told to close before its removal
// is asked for.
void DownloadManager::_startAgainFromZero(const QString &why)
{
    _logger.warning(QStringLiteral("Starting the download again from zero: ") + why);
    _closeFileWriteAndStreamSubscription(QStringLiteral("retry download"));
    _writer->remove(_partialPath);
    _receivedBytes = 0;
    if (_currentTask)
        _currentTask->progress().setValue(0.0);
}

void DownloadManager::onStreamData(const QByteArray &chunk)
{
    if (!_fileOpen)
        throw AppException(QStringLiteral("The partial file is not open."));
    // _receivedBytes counts what was handed to the writer, while the progress follows what _onDisk
    // reports as written.
    _writer->write(chunk);
    *_receivedBytes += chunk.size();
    // Reaching the exact total does not complete the download here; that happens when the request
    // ends. Only a surplus, such as byte 1201 of 1200, stops early, and _completeFile then
    // discards the file.
    if (*_receivedBytes > *_totalBytes) {
        _downloadCompleted(); // more than the file: it starts again
        return;
    }
    // The disk sets the pace: the network layer's buffer holds the sender back meanwhile.
    if (_writer->waiting() > PartialFileWriter::holdAbove && _subscription)
        _subscription->setHeld(true);
}

void DownloadManager::_onDisk(qint64 bytes)
{
    if (!_currentTask)
        return;
    // Until a head has given the real size, the size expected by the caller serves. If both are
    // unknown the progress stays as it is, which also avoids a division by zero. 300 of 1200 bytes
    // give 0.25.
    const qint64 total = _totalBytes.value_or(_currentTask->request().expectedSize);
    if (total > 0)
        _currentTask->progress().setValue(double(bytes) / double(total));
}

// For errors after an accepted head. What has arrived stays in the partial file, and the
// watchdog's next request continues from there.
void DownloadManager::handleStreamError(const std::exception_ptr &error)
{
    if (const auto terminal = DownloadFailure::terminal(error)) {
        _fail(*terminal);
        return;
    }
    _logger.severe(QStringLiteral("Error occurred during download, closing stream and file access: ")
                   + errorText(error));
    _closeFileWriteAndStreamSubscription(QStringLiteral("stream error"));
    _attemptEnded(_rangeIgnored ? Fault::rangeIgnored : Fault::shortBody,
                  QStringLiteral("The answer broke off: ") + errorText(error));
}

// Closes the books on one attempt and returns true if that failed the task; the caller must not
// start another request then. Passing no fault means the cause lies outside the answer, and the
// run starts afresh.
bool DownloadManager::_attemptEnded(std::optional<Fault> fault, const QString &why)
{
    // One attempt can be reported twice, first by a stream error and later by the watchdog's
    // retry. Only the first report counts.
    if (!_attemptOpen)
        return false;
    _attemptOpen = false;
    // The new bytes have to exceed the start of the attempt. If 500 bytes were on disk and the
    // server sent the whole file again, breaking off after 400 is a fault, after 600 it is not.
    if (!fault || _receivedBytes.value_or(0) > _attemptStart) {
        _lastFault.reset();
        _faultsInARow = 0;
        return false;
    }
    // Only equal faults add up: shortBody, shortBody, rangeIgnored count as 1, 2, 1.
    _faultsInARow = fault == _lastFault ? _faultsInARow + 1 : 1;
    _lastFault = fault;
    const QString whole = *fault == Fault::rangeIgnored
                            ? QStringLiteral("The server ignores the range asked for and sends the whole file. ")
                            : QString();
    _logger.warning(QStringLiteral("The attempt kept no new byte (%1 of %2 in a row): %3%4")
                        .arg(_faultsInARow)
                        .arg(undeliverableAttempts)
                        .arg(whole, why));
    if (_faultsInARow < undeliverableAttempts)
        return false;
    _fail(DownloadFailure{DownloadFailureReason::undeliverable,
                          QStringLiteral("The server cannot deliver the file: %1 attempts in a row kept no new "
                                         "byte. %2%3")
                              .arg(undeliverableAttempts)
                              .arg(whole, why)});
    return true;
}

// Stops the timer first, so that no retry follows. The partial file is not removed here, so a
// later download to the same path can continue it.
void DownloadManager::_fail(const DownloadFailure &failure)
{
    _logger.severe(QStringLiteral("Download failed, a retry cannot help: ") + failure.message);
    _cancelConnectionRetryTimer();
    _closeFileWriteAndStreamSubscription(QStringLiteral("failed download"));
    // Stored before the status changes, so that whoever reacts to the failed status finds the
    // reason.
    if (_currentTask)
        _currentTask->setFailure(failure);
    _setStatus(DownloadStatus::failed);
}

void DownloadManager::_downloadCompleted()
{
    // A surplus chunk may start the completion before the request itself ends and asks for it
    // again.
    if (_completing)
        return;
    _completing = true;
    if (_subscription)
        _subscription->setHeld(true); // nothing more is taken while the file closes
    Async::launch(_completeFile(), QStringLiteral("the download's completion"));
}

QCoro::Task<> DownloadManager::_completeFile()
{
    const auto alive = Async::guard(this);
    const std::shared_ptr<DownloadTask> task = _currentTask;
    // Every byte written before the file may be given its final name.
    _fileOpen = false;
    auto closing = _writer->close();
    const PartialFileWriter::Closed closed = co_await std::move(closing);
    if (!alive)
        co_return;
    _completing = false;
    // A cancel or another download during the closing wins: the file then keeps its partial name.
    const DownloadStatus status = task ? task->status().value() : DownloadStatus::canceled;
    if (task != _currentTask || status == DownloadStatus::canceled || status == DownloadStatus::failed)
        co_return;
    if (closed.failure) {
        _fail(*closed.failure);
        co_return;
    }
    try {
        // A body that ended early is an interruption: the watchdog resumes it.
        const qint64 length = closed.length;
        if (!_totalBytes || length > *_totalBytes) {
            // Never give the final name to a file of another length than the server's.
            _startAgainFromZero(QStringLiteral("The partial file has %1 bytes, the server's file %2.")
                                    .arg(length)
                                    .arg(orNull(_totalBytes)));
            // No request is launched here. The watchdog starts the next one after the progress has
            // stood still long enough.
            _attemptEnded(std::nullopt, QString());
            co_return;
        }
        // After 900 of 1200 bytes the next request asks for "bytes=900-".
        if (length < *_totalBytes) {
            _logger.warning(QStringLiteral("Download ended after %1 of %2 bytes; it resumes from there.")
                                .arg(length)
                                .arg(*_totalBytes));
            _closeFileWriteAndStreamSubscription(QStringLiteral("stream error"));
            _logger.info(QStringLiteral("File access closed on stream error"));
            _attemptEnded(_rangeIgnored ? Fault::rangeIgnored : Fault::shortBody,
                          QStringLiteral("The answer ended after %1 of %2 bytes.").arg(length).arg(*_totalBytes));
            co_return;
        }
        _logger.info(QStringLiteral("Download completed."));
        _cancelConnectionRetryTimer();
        _closeFileWriteAndStreamSubscription(QStringLiteral("completed download"));
        _logger.info(QStringLiteral("File access closed on completed download"));
        QFile partial(_partialPath);
        // QFile::rename does not replace an existing file, so a file that appeared under the final
        // name meanwhile also leads to this failure.
        if (!partial.rename(_finalPath)) {
            _logger.warning(QStringLiteral("Error renaming file"),
                            LogError(QStringLiteral("FileSystemException"), partial.errorString()));
            // The file is not where the verification will look: no success to report.
            _fail(DownloadFailure{DownloadFailureReason::fileError,
                                  QStringLiteral("Cannot rename %1 to %2: %3")
                                      .arg(_partialPath, _finalPath, partial.errorString())});
            co_return;
        }
        _logger.info(QStringLiteral("File renamed to ") + _finalPath);
        // The digest has to be in place before the status says completed.
        task->setDigest(closed.digest);
        _setStatus(DownloadStatus::completed);
    } catch (const std::exception &e) {
        _logger.severe(QStringLiteral("Exception thrown during download completion, restarting retry timer: ")
                           + QString::fromUtf8(e.what()),
                       LogError(e), currentStackTrace());
        // An active timer would make the start below return early, so it is stopped first and then
        // runs a full interval.
        _cancelConnectionRetryTimer();
        _runTimerBasedConnectionReset();
    }
}

// Ends whatever is open and may be called when nothing is. Clearing _subscription makes the
// waiting _download return without judging its result. The file is closed in the background, so a
// caller that needs it closed has to wait for the writer itself.
void DownloadManager::_closeFileWriteAndStreamSubscription(const QString &reason)
{
    if (_subscription) {
        _subscription->cancel();
        _subscription = nullptr;
        _logger.info(QStringLiteral("Subscription closed on ") + reason);
    }
    if (_fileOpen) {
        _fileOpen = false;
        Async::launch(_closeFile(reason), QStringLiteral("closing the partial file"));
    }
}

// The reason is taken by value, because the caller's string may be gone when the wait ends.
QCoro::Task<> DownloadManager::_closeFile(QString reason)
{
    Logger &logger = _logger;
    auto closing = _writer->close();
    const PartialFileWriter::Closed closed = co_await std::move(closing);
    if (closed.failure)
        logger.warning(QStringLiteral("Error closing file access on ") + reason,
                       LogError(QStringLiteral("FileSystemException"), closed.failure->message));
    else
        logger.info(QStringLiteral("File access closed on ") + reason);
}

void DownloadManager::_runTimerBasedConnectionReset()
{
    // Each attempt calls this, and a running timer simply goes on. After a stop the same timer
    // object is started again.
    if (_retryTimer && _retryTimer->isActive()) {
        _logger.warning(QStringLiteral("Theres still a active retry timer"));
        return;
    }
    _logger.info(QStringLiteral("Retry timer: starting timer..."));
    if (!_retryTimer)
        _retryTimer = _timerFactory();
    _retryTimer->start(watchdogInterval, [this] { onWatchdogTick(); });
}

void DownloadManager::onWatchdogTick()
{
    if (_stallCount > 0)
        _logger.info(QStringLiteral("Retry counter %1").arg(_stallCount));
    if (_shouldRetry())
        Async::launch(_retryDownload(), QStringLiteral("the download retry"));
}

// Changes the counters as it looks, so it is meant to be called once per tick. A transfer that
// never gets going counts as stalled too, as its progress stays at 0.
bool DownloadManager::_shouldRetry()
{
    if (_preparing || _completing) {
        // Reading the partial file or closing it is no stall.
        _stallCount = 0;
        return false;
    }
    const double progress = _currentTask ? _currentTask->progress().value() : 0.0;
    // The first tick that sees a new value sets the count to 0; each further tick with the same
    // value adds one.
    if (progress != _lastProgress) {
        _lastProgress = progress;
        _stallCount = 0;
    } else {
        ++_stallCount;
    }
    return _stallCount >= stalledTicksBeforeRetry;
}

QCoro::Task<> DownloadManager::_retryDownload()
{
    // The probe may last longer than the ticks take to ask for the next retry, and two retries
    // would start two requests.
    if (_retrying)
        co_return;
    const auto alive = Async::guard(this);
    _logger.info(QStringLiteral("Retry timer: retrying download."));
    _stallCount = 0;
    _retrying = true;
    try {
        const std::shared_ptr<DownloadTask> task = _currentTask;
        auto probing = _internetConnection();
        // Offline, nothing is closed or counted as a fault; the stall count has begun again and a
        // later tick asks once more.
        const bool online = co_await std::move(probing);
        if (!alive)
            co_return;
        _retrying = false;
        // The user may have paused or cancelled while the probe ran.
        if (online && task == _currentTask && task->status().value() == DownloadStatus::downloading) {
            // A stalled answer that was the whole file again counts as such.
            if (_attemptEnded(_rangeIgnored ? std::optional(Fault::rangeIgnored) : std::nullopt,
                              QStringLiteral("The answer stalled.")))
                co_return;
            _closeFileWriteAndStreamSubscription(QStringLiteral("retry download"));
            Async::launch(_download(), QStringLiteral("the download"));
        }
    } catch (const std::exception &e) {
        if (!alive)
            co_return;
        _retrying = false;
        _logger.severe(QStringLiteral("Error retrying download"), LogError(e), currentStackTrace());
    }
}

QCoro::Task<bool> DownloadManager::_internetConnection()
{
    const auto alive = Async::guard(this);
    // The probe's copy lives as long as its wait: a capturing lambda keeps its captures there.
    const ConnectivityProbe probe = _probe;
    bool online = false;
    try {
        auto probing = probe();
        online = co_await std::move(probing);
    } catch (const std::exception &) {
        // A probe that throws counts as offline, so the retry only waits.
        online = false;
    }
    if (!online && alive)
        _logger.info(QStringLiteral("Retry timer: No internet connection."));
    co_return online;
}

void DownloadManager::_cancelConnectionRetryTimer()
{
    _logger.info(QStringLiteral("Retry timer: canceling timer..."));
    // Stopped, not destroyed: this may run inside the timer's own tick.
    if (_retryTimer)
        _retryTimer->stop();
}

void DownloadManager::_setStatus(DownloadStatus status)
{
    if (_currentTask)
        _currentTask->status().setValue(status);
}

// "/a/b.bin?x=1" gives "b.bin", as path() leaves the query out. A path ending in a slash gives an
// empty name.
QString DownloadManager::_getFileNameFromUrl(const QString &url)
{
    const QString path = QUrl(url).path();
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QCoro::Task<> DownloadManager::pauseDownload()
{
    _logger.info(QStringLiteral("Download has been paused."));
    // A second pause changes nothing. The watchdog stops because a paused transfer makes no
    // progress and would look stalled. If no request exists yet, _download sees the status and
    // creates its request paused.
    if (!_currentTask || _currentTask->status().value() != DownloadStatus::paused) {
        _cancelConnectionRetryTimer();
        if (_subscription)
            _subscription->pause();
        _setStatus(DownloadStatus::paused);
    }
    co_return;
}

QCoro::Task<> DownloadManager::resumeDownload()
{
    _logger.info(QStringLiteral("Download has been resumed."));
    // If the connection broke during the pause there is nothing to resume, and the watchdog's next
    // retry sends a new request.
    _runTimerBasedConnectionReset();
    _setStatus(DownloadStatus::downloading);
    if (_subscription)
        _subscription->resume();
    co_return;
}

QCoro::Task<> DownloadManager::cancelDownload()
{
    _logger.info(QStringLiteral("Download has been canceled."));
    _cancelConnectionRetryTimer();
    // Chunks still waiting are dropped first, so that closing the file need not write them.
    _writer->dropWaiting();
    _closeFileWriteAndStreamSubscription(QStringLiteral("cancel download"));
    // Set before the wait below, because _download, _completeFile and _retryDownload look at it
    // when they wake up and then leave the task alone.
    _setStatus(DownloadStatus::canceled);
    // The file is closed when this ends, so that it may be removed.
    const auto alive = Async::guard(this);
    auto closing = _writer->close();
    co_await std::move(closing);
    if (!alive)
        co_return;
}
