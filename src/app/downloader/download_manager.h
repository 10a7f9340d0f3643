#pragma once

#include "downloader/connectivity_probe.h"
#include "downloader/download_task.h"
#include "downloader/partial_file_writer.h"
#include "providers/http_client.h"
#include "utils/logger.h"
#include "utils/periodic_timer.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>

class HttpTransferControl;

// Fetches one package file into "<final path>.partial", resumes from the
// partial file's length after any interruption that may heal, gives up with
// `failed` and a reason when none can, and gives the file its final name once
// all of it is on disk. Status, progress and the MD5 taken on the way are
// published on the current task. The requests run on the main event loop;
// the file is written and hashed on a worker (PartialFileWriter).
class DownloadManager : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::seconds watchdogInterval{3};
    static constexpr int stalledTicksBeforeRetry = 5;
    // Attempts in a row that end the same way without keeping a byte that was
    // not on disk before, after which the task fails: a range answer that does
    // not fit the request, a body shorter than announced, a 416 for the first
    // byte, or the whole file again instead of the range. Any other end of an
    // attempt (network loss, stall, 5xx) starts the count again.
    static constexpr int undeliverableAttempts = 5;
    // Bytes the network layer may hold while the disk catches up.
    static constexpr qint64 readBufferSize = 4 * 1024 * 1024;

    explicit DownloadManager(std::shared_ptr<HttpClient> httpClient = {}, ConnectivityProbe probe = {},
                             PeriodicTimerFactory timerFactory = makeQtPeriodicTimer, QObject *parent = nullptr);
    ~DownloadManager() override;

    std::shared_ptr<HttpClient> httpClient() const { return _httpClient; }
    void setHttpClient(std::shared_ptr<HttpClient> client) { _httpClient = std::move(client); }

    // Starts fetching in the background and returns the task at once. A path
    // naming an existing folder receives the address's last segment as file
    // name. The expected size, when known, measures progress before the
    // server answers (while the bytes of an earlier partial file are read).
    std::shared_ptr<DownloadTask> startDownload(const QString &url, QString path, qint64 expectedSize = 0);
    QCoro::Task<> pauseDownload();
    QCoro::Task<> resumeDownload();
    QCoro::Task<> cancelDownload();

    std::shared_ptr<DownloadTask> currentTask() const { return _currentTask; }
    std::optional<qint64> totalBytes() const { return _totalBytes; }

    // The answer's "content-length"; throws DownloadFailedException when it is
    // missing or not a number.
    static qint64 getContentLength(const HttpResponse &response);

private:
    QCoro::Task<> _download();
    void onResponseHead(const HttpResponse &head);
    // A 416 answer: the partial file is complete, or not this file at all.
    void onRangeNotSatisfiable(const HttpResponse &answer);
    // Drops the partial file: what is in it does not belong to the server's file.
    void _startAgainFromZero(const QString &why);
    void onStreamData(const QByteArray &chunk);
    void handleStreamError(const std::exception_ptr &error);
    // Ends the task as failed: no retry can help.
    void _fail(const DownloadFailure &failure);
    // How an attempt showed that the server may never deliver the file.
    enum class Fault { unfitRange, shortBody, firstByteRefused, rangeIgnored };
    // Ends the current attempt: a fault that kept no new byte counts towards
    // undeliverableAttempts, anything else starts the count again. True when
    // the task failed.
    bool _attemptEnded(std::optional<Fault> fault, const QString &why);
    // The body ended: the file is closed and, when whole, takes its final name.
    void _downloadCompleted();
    QCoro::Task<> _completeFile();
    void _closeFileWriteAndStreamSubscription(const QString &reason);
    QCoro::Task<> _closeFile(QString reason);
    void _onDisk(qint64 bytes);
    void _runTimerBasedConnectionReset();
    void onWatchdogTick();
    bool _shouldRetry();
    QCoro::Task<> _retryDownload();
    QCoro::Task<bool> _internetConnection();
    void _cancelConnectionRetryTimer();
    void _setStatus(DownloadStatus status);
    static QString _getFileNameFromUrl(const QString &url);

    std::shared_ptr<HttpClient> _httpClient;
    ConnectivityProbe _probe;
    PeriodicTimerFactory _timerFactory;
    Logger &_logger;

    QString _finalPath;
    QString _partialPath;
    std::shared_ptr<DownloadTask> _currentTask;
    std::optional<qint64> _totalBytes;
    std::optional<qint64> _receivedBytes; // the partial file's length once every chunk handed over is written
    std::unique_ptr<PeriodicTimer> _retryTimer;
    int _stallCount = 0;
    double _lastProgress = 0.0;
    bool _retrying = false;
    bool _restartFromZero = false;
    bool _attemptOpen = false;
    bool _preparing = false;  // the partial file's bytes are being read into the digest
    bool _completing = false; // the body ended and the file is being closed
    bool _fileOpen = false;
    qint64 _attemptStart = 0;   // the partial file's length when the attempt began
    bool _rangeIgnored = false; // the attempt's answer was the whole file to a resume
    std::optional<Fault> _lastFault;
    int _faultsInARow = 0;
    // The first answer's ETag (strong) or Last-Modified, sent as "If-Range" on
    // resumes of the same file so that a changed file comes back whole.
    QString _validatorPath;
    QByteArray _validator;
    QPointer<HttpTransferControl> _subscription;
    std::unique_ptr<PartialFileWriter> _writer; // last: its jobs end before the rest goes
};
