/*
 * Sends metric counts and uploads the recent logs, adding the customer id from the stored token to
 * both. For logs, sendLog() owns the archive's lifetime and zipHashAndUpload() does the work in
 * order: zip, hash, look up the customer, upload. Zipping and hashing run on worker threads, so
 * the calling thread stays free while it awaits them.
 */
#include "service/metrics_logs_service/metrics_logs_service_impl.h"

#include "exceptions/app_exception.h"
#include "utils/owner_only_folder.h"
#include "utils/zip_writer.h"

#include <QCoro/QCoroFuture>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

namespace {

QString now()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

// Hours are not padded, and milliseconds are written as six-digit microseconds: 83045 ms gives 0
// hours, 1 minute, 23 seconds and 45 * 1000, so "0:01:23.045000".
QString duration(qint64 ms)
{
    return QStringLiteral("%1:%2:%3.%4")
        .arg(ms / 3600000)
        .arg(ms / 60000 % 60, 2, 10, QLatin1Char('0'))
        .arg(ms / 1000 % 60, 2, 10, QLatin1Char('0'))
        .arg(ms % 1000 * 1000, 6, 10, QLatin1Char('0'));
}

// Worker-thread results: failures come back as text.
struct Outcome
{
    // Meaningful only when error is empty; an empty error is the sign of success, even if value is
    // empty too, as after zipping.
    QString value;
    QString error;
};

} // namespace

// config is copied into _config and moved into _api, so _config has to be declared, and thus
// initialized, before _api.
MetricsLogsServiceImpl::MetricsLogsServiceImpl(std::shared_ptr<IConfig> config, std::shared_ptr<HttpClient> client,
                                               std::shared_ptr<TalloService> tallo, LogInitializer &logs)
    : _config(config), _api(std::move(client), std::move(config)), _tallo(std::move(tallo)), _logs(logs),
      _logger(Logger::get(QStringLiteral("MetricsLogsService")))
{
}

// Works on the pointer it is given, not on the member. No stored token gives nullopt, and the
// callers still send, without a customer id.
QCoro::Task<std::optional<QString>> MetricsLogsServiceImpl::customerId(std::shared_ptr<TalloService> tallo)
{
    auto reading = tallo->getAuthToken();
    const auto token = co_await std::move(reading);
    co_return token ? std::optional<QString>(token->gcid()) : std::nullopt;
}

// The operations copy what they use: the service may be deleted while they wait.

QCoro::Task<> MetricsLogsServiceImpl::sendCount(MetricRequest request)
{
    Logger &logger = _logger;
    // The copy lives in this coroutine's frame, so it outlasts the send started from it.
    MetricsLogsApi api = _api;
    auto reading = customerId(_tallo);
    const auto gcId = co_await std::move(reading);
    logger.shout(QStringLiteral("Sending metric for gcId: ") + gcId.value_or(QStringLiteral("null"))
                 + QStringLiteral(", name: ") + request.name() + QStringLiteral(", value: ") + request.valueText());
    auto sending = api.sendCount(request, gcId);
    co_await std::move(sending);
}

QCoro::Task<LogResponse> MetricsLogsServiceImpl::sendLog()
{
    const QString archivePath = _logs.uploadArchivePath();
    std::optional<LogResponse> response;
    std::exception_ptr failure;
    // The exception is kept instead of leaving at once, so that the archive is removed after
    // success and failure alike. Removal waits until the upload has ended because the upload reads
    // that file.
    try {
        auto uploading = zipHashAndUpload(archivePath);
        response = co_await std::move(uploading);
    } catch (...) {
        failure = std::current_exception();
    }
    QFile::remove(archivePath);
    if (failure)
        std::rethrow_exception(failure);
    co_return *response;
}

QCoro::Task<LogResponse> MetricsLogsServiceImpl::zipHashAndUpload(QString archivePath)
{
    Logger &logger = _logger;
    MetricsLogsApi api = _api;
    const std::shared_ptr<TalloService> tallo = _tallo;
    logger.info(QStringLiteral("Zipping log files."));
    const QFileInfoList files = _logs.lastWeekFiles();
    // The lambda captures copies, as it runs on another thread and must not touch this object.
    auto zipping = QtConcurrent::run([archivePath, files]() -> Outcome {
        try {
            const QString folder = QFileInfo(archivePath).absolutePath();
            // The folder is restricted before the archive is written, so the logs are never put
            // into it if that fails.
            if (!makeOwnerOnlyFolder(folder))
                return {{}, QStringLiteral("Cannot make the folder private: ") + folder};
            writeZipArchive(archivePath, files);
            return {};
        } catch (const std::exception &e) {
            return {{}, QString::fromUtf8(e.what())};
        }
    });
    // Awaiting resumes the coroutine with the result; the error text becomes an exception only
    // here, outside the worker.
    const Outcome zipped = co_await std::move(zipping);
    if (!zipped.error.isEmpty())
        throw AppException(zipped.error);

    logger.info(QStringLiteral("Starting MD5 checksum calculation at ") + now());
    QElapsedTimer elapsed;
    // Started after zipping, so the logged duration covers the hashing only.
    elapsed.start();
    auto hashing = QtConcurrent::run([archivePath]() -> Outcome {
        QFile file(archivePath);
        QCryptographicHash md5(QCryptographicHash::Md5);
        // The hash is computed from the finished archive, so zipping has to be complete. Failing
        // to open and failing to read end in the same error.
        if (!file.open(QIODevice::ReadOnly) || !md5.addData(&file)) // reads block by block
            return {{}, QStringLiteral("Cannot read %1: %2").arg(archivePath, file.errorString())};
        // Base64 of the 16 raw digest bytes, giving 24 characters, not the usual 32 hex digits.
        return {QString::fromLatin1(md5.result().toBase64()), {}};
    });
    const Outcome hashed = co_await std::move(hashing);
    if (!hashed.error.isEmpty())
        throw AppException(hashed.error);
    logger.info(QStringLiteral("Finished MD5 checksum calculation at:  ") + now());
    logger.info(QStringLiteral("Duration:  ") + duration(elapsed.elapsed()));
    logger.info(QStringLiteral("Computed MD5 checksum: ") + hashed.value);

    auto reading = customerId(tallo);
    const auto gcId = co_await std::move(reading);
    logger.info(QStringLiteral("Sending logs for gcId: ") + gcId.value_or(QStringLiteral("null"))
                + QStringLiteral(", checksum: ") + hashed.value);
    // The checksum goes along with the same file it was computed from; the archive must stay
    // unchanged between hashing and upload.
    auto uploading = api.sendLog(archivePath, hashed.value, gcId);
    co_return co_await std::move(uploading);
}
