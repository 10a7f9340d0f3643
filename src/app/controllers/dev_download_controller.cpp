/*
 * Replaces the network-dependent steps of a download with local ones. Setup stores the local
 * server's address through the base class, the source check compares the record with the MD5 file
 * beside the package, and the last check only advances the progress value on a timer. Starting,
 * pausing, resuming and cancelling are inherited.
 */
#include "controllers/dev_download_controller.h"

#include "exceptions/cancelled_validation_exception.h"
#include "utils/assets.h"
#include "utils/async.h"

#include <QCoro/QCoroTimer>
#include <QFile>
#include <QTimer>

DevDownloadController::DevDownloadController(std::shared_ptr<IConfig> config, std::shared_ptr<HttpClient> httpClient,
                                             std::shared_ptr<DownloadManager> downloadManager,
                                             std::shared_ptr<LocalPackageServer> packageServer,
                                             std::chrono::milliseconds validationStep, QObject *parent)
    : DownloadController(std::move(config), std::move(httpClient), std::move(downloadManager), parent),
      _packageServer(std::move(packageServer)), _validationStep(validationStep)
{
}

QString DevDownloadController::packagePath()
{
    return assetPath(QStringLiteral("assets/packages/") + packageFileName);
}

QString DevDownloadController::packageChecksum()
{
    QFile sidecar(packagePath() + QStringLiteral(".md5"));
    // An empty result means the file could not be opened; validateSourceChecksum then answers no.
    if (!sidecar.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(sidecar.readAll().trimmed());
}

QCoro::Task<> DevDownloadController::setupDownload(QString, QString, QString)
{
    setDownloadUrl(_packageServer->packageUrl(packageFileName).toString());
    emit changed();
    co_return;
}

bool DevDownloadController::validateSourceChecksum(const QString &checksum)
{
    // The base's answer is dropped: setup here sets no storage type, so it would be false. Its
    // exception for an empty checksum still reaches the caller.
    DownloadController::validateSourceChecksum(checksum); // fills the expected checksum
    const QString bundled = packageChecksum();
    return !bundled.isEmpty() && checksum.compare(bundled, Qt::CaseInsensitive) == 0;
}

QCoro::Task<bool> DevDownloadController::validateDownloadedFileChecksum(QString)
{
    const auto alive = Async::guard(this);
    const auto run = startValidationRun();
    _validationProgress.setValue(0.0);
    for (int step = 0; step < 100; ++step) {
        QTimer timer;
        timer.setSingleShot(true);
        // With the default step of 100 ms, the 100 rounds take about ten seconds.
        timer.start(_validationStep);
        co_await timer;
        // The controller may be gone after the wait, so this test comes before any member is
        // touched. A cancel takes effect when the current step's timer ends.
        if (!alive || run->load())
            throw CancelledValidationException();
        _validationProgress.setValue(_validationProgress.value() + 0.01);
    }
    co_return true;
}
