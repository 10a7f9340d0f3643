/*
 * Takes one update from its address to a verified file. setupDownload obtains the address and, for
 * AKAMAI, the network's own MD5; validateSourceChecksum stores the expected digest and checks the
 * source; startDownload hands the address to the download manager; validateDownloadedFileChecksum
 * compares the finished file with the stored digest. Each step relies on members set by earlier
 * ones, so the order matters. The coroutines that use members may outlast the controller and
 * therefore test a guard after each wait.
 */
#include "controllers/download_controller.h"

#include "exceptions/app_exception.h"
#include "exceptions/cancelled_validation_exception.h"
#include "exceptions/http_exception.h"
#include "exceptions/missing_download_information_exception.h"
#include "providers/log_redaction.h"
#include "utils/async.h"
#include "utils/file_md5.h"
#include "utils/file_size_converter.h"
#include "utils/plain_file_name.h"
#include "utils/stack_trace.h"

#include <QCoreApplication>
#include <QCoro/QCoroFuture>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// Also the step of the progress display: a file of 4 GiB is hashed in 4096 blocks.
constexpr qint64 validationBlockSize = 1024 * 1024;

// Hours are neither padded nor capped, the other parts are padded: 3,725,042 ms gives
// "1:02:05.042".
QString formatDuration(qint64 milliseconds)
{
    return QStringLiteral("%1:%2:%3.%4")
        .arg(milliseconds / 3'600'000)
        .arg(milliseconds / 60'000 % 60, 2, 10, QLatin1Char('0'))
        .arg(milliseconds / 1000 % 60, 2, 10, QLatin1Char('0'))
        .arg(milliseconds % 1000, 3, 10, QLatin1Char('0'));
}

} // namespace

DownloadController::DownloadController(std::shared_ptr<IConfig> config, std::shared_ptr<HttpClient> httpClient,
                                       std::shared_ptr<DownloadManager> downloadManager, QObject *parent)
    : QObject(parent), _logger(Logger::get(QStringLiteral("DownloadController"))), _config(std::move(config)),
      _httpClient(std::move(httpClient)), _downloadManager(std::move(downloadManager))
{
}

QString DownloadController::finalFilePath(const QString &folder, const QString &fileName)
{
    // Checked before joining, because a name with folder parts could lead out of the chosen
    // folder.
    requirePlainFileName(fileName);
    return QDir::toNativeSeparators(QDir(folder).filePath(fileName));
}

// Brings a hex digest into the form of a Content-MD5 header, which is Base64 of the raw bytes and
// not of the hex text: "FF00" becomes "/wA=".
QString DownloadController::base64OfHex(const QString &hex)
{
    return QString::fromLatin1(QByteArray::fromHex(hex.toUpper().toLatin1()).toBase64());
}

// Static, with the client held by value, so the request can finish after the controller is gone.
// The logger is a reference and has to outlive the call.
QCoro::Task<HttpResponse> DownloadController::sendHead(std::shared_ptr<HttpClient> client, HttpRequest request,
                                                       QString label, Logger &logger)
{
    // Logged before sending because the request is moved away on the next line.
    logger.info(QStringLiteral("Send HEAD request to %1: %2").arg(label, LogRedaction::address(request.url)));
    auto sending = client->send(std::move(request));
    HttpResponse response = co_await std::move(sending);
    logger.info(QStringLiteral("Response HTTP code: %1 \n%2")
                    .arg(response.status)
                    .arg(LogRedaction::headers(response.headers)));
    co_return response;
}

QCoro::Task<> DownloadController::setupDownload(QString fileStorageType, QString session, QString url)
{
    // Nothing of an earlier update may outlive a setup that fails.
    _downloadUrl.clear();
    _cdnChecksum.clear();
    if (fileStorageType.isEmpty() || session.isEmpty() || url.isEmpty())
        throw MissingDownloadInformationException();
    const auto alive = Async::guard(this);
    _fileStorageType = fileStorageType.toUpper();

    HttpRequest locate = HttpRequest::head(QUrl(url))
                             .header("dorn-environment", _config->hubAndEnvironment().toUtf8())
                             .header("mivra-version", "2")
                             .header("dorn-file-storage-type", _fileStorageType.toUtf8())
                             .header("dorn-session", session.toUtf8());
    // The redirect itself is the answer wanted: its Location header holds the download address, so
    // it must not be followed.
    locate.followRedirects = false;
    // Lets redirects through as ordinary responses. A 4xx is accepted as well and then fails below
    // if it has no Location header.
    locate.acceptStatus = [](int status) { return status < 500; };

    std::optional<HttpResponse> located;
    std::optional<HttpResponse> checked;
    try {
        auto sending = sendHead(_httpClient, std::move(locate), QStringLiteral("Cloudfront"), _logger);
        located = co_await std::move(sending);
        if (!alive)
            co_return;
        if (!located->hasHeader("Location"))
            throw AppException(QStringLiteral("The file service's answer has no Location header."));
        _downloadUrl = QString::fromUtf8(located->header("Location"));
        if (_fileStorageType == QStringLiteral("AKAMAI")) {
            // The checksum must describe the bytes the transfer will get: the uncompressed file.
            auto checking = sendHead(_downloadManager->httpClient(),
                                     HttpRequest::head(QUrl(_downloadUrl)).header("Accept-Encoding", "identity"),
                                     QStringLiteral("AKAMAI"), _logger);
            checked = co_await std::move(checking);
            if (!alive)
                co_return;
            if (!checked->hasHeader("Content-MD5"))
                throw AppException(QStringLiteral("The network's answer has no Content-MD5 header."));
            _cdnChecksum = QString::fromLatin1(checked->header("Content-MD5"));
        }
    } catch (const HttpException &e) {
        if (!alive)
            co_return;
        // An HTTP failure is logged and not passed on, and changed() is still emitted. The caller
        // can tell from the members: the address is empty if the first request failed, while after
        // a failed second one the address is set and the network's checksum is empty.
        _logger.severe(QStringLiteral("Error on setup download. Message: ") + e.message(), LogError(e),
                       currentStackTrace());
    }
    emit changed();
}

bool DownloadController::validateSourceChecksum(const QString &checksum)
{
    if (checksum.isEmpty())
        throw MissingDownloadInformationException();
    // Stored before any of the returns below, since validateDownloadedFileChecksum needs it
    // whatever the answer here.
    _expectedChecksum = base64OfHex(checksum);
    // For S3 setup fetches no second checksum, so there is nothing to compare yet; the downloaded
    // file is still checked later.
    if (_fileStorageType == QStringLiteral("S3"))
        return true;
    // An unknown storage type is refused, as is the empty one before any setup.
    if (_fileStorageType != QStringLiteral("AKAMAI"))
        return false;
    // Both sides are Base64, where case matters, so the comparison has to be exact.
    if (_cdnChecksum == _expectedChecksum) {
        _logger.info(QStringLiteral("Content-MD5-Header from AKAMAI (%1) matches MD5 from DORN: (%2).")
                         .arg(_cdnChecksum, _expectedChecksum));
        return true;
    }
    _logger.severe(QStringLiteral("Content-MD5-Header from AKAMAI: (%1) does not match MD5 from DORN: (%2).")
                       .arg(_cdnChecksum, _expectedChecksum));
    return false;
}

std::shared_ptr<DownloadTask> DownloadController::startDownload(const QString &path, qint64 expectedSize)
{
    return _downloadManager->startDownload(_downloadUrl, path, expectedSize);
}

QCoro::Task<> DownloadController::pauseDownload()
{
    // Passes the manager's own task on, so no coroutine of this controller waits and no guard is
    // needed. Resuming and cancelling work the same way.
    return _downloadManager->pauseDownload();
}

QCoro::Task<> DownloadController::resumeDownload()
{
    return _downloadManager->resumeDownload();
}

QCoro::Task<> DownloadController::cancelDownload()
{
    return _downloadManager->cancelDownload();
}

std::shared_ptr<std::atomic<bool>> DownloadController::startValidationRun()
{
    // A new object instead of a reset flag, because the pointer also identifies the current run.
    // Starting a run does not cancel an earlier one; that one goes on, but its progress is no
    // longer shown.
    _validationCancelled = std::make_shared<std::atomic<bool>>(false);
    return _validationCancelled;
}

bool DownloadController::cancelDownloadedFileChecksumValidation()
{
    // There is no flag before the first run. Setting it only asks the run to stop, and it stays
    // set until the next run replaces it.
    if (_validationCancelled)
        _validationCancelled->store(true);
    return true;
}

QCoro::Task<bool> DownloadController::validateDownloadedFileChecksum(QString path)
{
    const auto run = startValidationRun();
    _logger.info(QStringLiteral("Started file MD5 validation at: ")
                 + QDateTime::currentDateTime().toString(Qt::ISODateWithMs));
    QElapsedTimer elapsed;
    elapsed.start();

    // Progress is published on this thread, one step per block, and only for the current run.
    const auto alive = Async::guard(this);
    // Called from the hashing thread, so it touches no member itself and leaves that to the queued
    // call.
    auto publish = [this, alive, run](qint64 done, qint64 size) {
        // An empty file has no fraction to report, and the division below needs a size above zero.
        if (size <= 0)
            return;
        const double progress = double(done) / double(size);
        // Posted to the application object because the controller may be destroyed while the
        // worker is still hashing.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [this, alive, run, progress] {
                // Tested when the call is delivered, not when it is posted: by then the controller
                // may be gone or a newer run may own the progress value.
                if (alive && _validationCancelled == run)
                    _validationProgress.setValue(progress);
            },
            Qt::QueuedConnection);
    };
    // The digest the transfer took stands while the file is as the transfer left it.
    const std::shared_ptr<DownloadTask> task = _downloadManager ? _downloadManager->currentTask() : nullptr;
    // finalFilePath yields native separators, so the path is converted before comparing. A digest
    // taken for a different file is left unused, and the file is read instead.
    const std::optional<KnownDigest> known = task && task->request().path == QDir::toNativeSeparators(path)
                                               ? task->digest()
                                               : std::nullopt;
    // The worker gets copies of the path, the flag pointer and the known digest, so it does not
    // depend on the controller's lifetime. Whether the digest still fits the file is checked here,
    // right before it would be used.
    QFuture<std::pair<FileMd5Result, bool>> hashing = QtConcurrent::run([path, run, publish, known] {
        if (known && known->describes(path)) {
            FileMd5Result taken;
            taken.digest = known->md5;
            taken.size = known->stamp.size;
            return std::pair(taken, true);
        }
        return std::pair(md5OfFile(path, validationBlockSize, *run, publish), false);
    });
    const auto [result, taken] = co_await std::move(hashing);
    // With the controller gone there is no expected checksum left to compare, so the run ends as
    // cancelled.
    if (!alive)
        throw CancelledValidationException();
    // Cancelling throws instead of returning false, which keeps it distinct from a checksum that
    // does not match.
    if (result.cancelled)
        throw CancelledValidationException();
    if (!result.error.isEmpty())
        throw AppException(result.error);
    // A digest taken from the transfer reports no blocks, so the progress jumps straight to its
    // end, unless a newer run has started.
    if (taken && _validationCancelled == run)
        _validationProgress.setValue(1.0);
    _logger.info(taken ? QStringLiteral("MD5 taken while the file was downloaded.")
                       : QStringLiteral("MD5 computed from the file."));

    _logger.info(QStringLiteral("Finished file MD5 validation at:  ")
                 + QDateTime::currentDateTime().toString(Qt::ISODateWithMs));
    _logger.info(QStringLiteral("Duration:  ") + formatDuration(elapsed.elapsed()));
    _logger.info(
        QStringLiteral("File size: %1 GB").arg(FileSizeConverter().fromByteToGB(double(result.size)), 0, 'f', 2));
    const QString computed = QString::fromLatin1(result.digest.toBase64());
    // The first value printed is the one validateSourceChecksum stored, whatever the storage type.
    _logger.info(
        QStringLiteral("Content-MD5-Header from AKAMAI: (%1). Calculated MD5 checksum from downloaded map: (%2)")
            .arg(_expectedChecksum, computed));
    // The expected value is read after the wait, so a validateSourceChecksum call made during the
    // hashing changes what the file is compared with.
    co_return computed == _expectedChecksum;
}
