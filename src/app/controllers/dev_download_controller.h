#pragma once

#include "controllers/download_controller.h"
#include "downloader/local_package_server.h"

#include <chrono>

// The local build's controller: the package comes from the loopback server
// with the demo package shipped beside the program, and the verification is
// a paced stand-in that reads nothing.
class DevDownloadController : public DownloadController
{
    Q_OBJECT

public:
    static inline const QString packageFileName = QStringLiteral("MIVRA_LOCAL_DEMO.zip");

    DevDownloadController(std::shared_ptr<IConfig> config, std::shared_ptr<HttpClient> httpClient,
                          std::shared_ptr<DownloadManager> downloadManager,
                          std::shared_ptr<LocalPackageServer> packageServer,
                          std::chrono::milliseconds validationStep = std::chrono::milliseconds(100),
                          QObject *parent = nullptr);

    // The demo package and the hex MD5 recorded beside it.
    static QString packagePath();
    static QString packageChecksum();

    QCoro::Task<> setupDownload(QString fileStorageType, QString session, QString url) override;
    // Yes when the record names the demo package's checksum.
    bool validateSourceChecksum(const QString &checksum) override;
    QCoro::Task<bool> validateDownloadedFileChecksum(QString path) override;

private:
    std::shared_ptr<LocalPackageServer> _packageServer;
    std::chrono::milliseconds _validationStep;
};
