#pragma once

#include "config/i_config.h"
#include "downloader/download_manager.h"
#include "providers/http_client.h"
#include "utils/logger.h"
#include "utils/observable_value.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <atomic>
#include <memory>

// Prepares, steers and verifies the download of one map update.
class DownloadController : public QObject
{
    Q_OBJECT

public:
    DownloadController(std::shared_ptr<IConfig> config, std::shared_ptr<HttpClient> httpClient,
                       std::shared_ptr<DownloadManager> downloadManager, QObject *parent = nullptr);

    // Where the update's file goes: the folder joined with the backend's file
    // name, which must be a plain name. Throws ArgumentException otherwise.
    static QString finalFilePath(const QString &folder, const QString &fileName);

    virtual QCoro::Task<> setupDownload(QString fileStorageType, QString session, QString url);
    virtual bool validateSourceChecksum(const QString &checksum);
    // The expected size measures progress until the server tells the real one.
    std::shared_ptr<DownloadTask> startDownload(const QString &path, qint64 expectedSize = 0);
    QCoro::Task<> pauseDownload();
    QCoro::Task<> resumeDownload();
    QCoro::Task<> cancelDownload();
    // Compares the file's MD5 with the expected one: the digest the transfer
    // took while writing the file when the file is as it left it, otherwise
    // the file is read.
    virtual QCoro::Task<bool> validateDownloadedFileChecksum(QString path);
    bool cancelDownloadedFileChecksumValidation();

    ObservableValue<double> &validationProgress() { return _validationProgress; }
    const QString &downloadUrl() const { return _downloadUrl; }
    const QString &cdnChecksum() const { return _cdnChecksum; }
    const QString &expectedChecksum() const { return _expectedChecksum; }
    const QString &fileStorageType() const { return _fileStorageType; }
    bool validationCancelled() const { return _validationCancelled && _validationCancelled->load(); }
    DownloadManager &downloadManager() { return *_downloadManager; }

    // Base64 of the bytes a hexadecimal digest stands for.
    static QString base64OfHex(const QString &hex);

signals:
    void changed();

protected:
    void setDownloadUrl(QString url) { _downloadUrl = std::move(url); }
    // A fresh cancel flag for a new verification; the old run keeps its own.
    std::shared_ptr<std::atomic<bool>> startValidationRun();

    Logger &_logger;
    ObservableValue<double> _validationProgress{0.0};

private:
    static QCoro::Task<HttpResponse> sendHead(std::shared_ptr<HttpClient> client, HttpRequest request, QString label,
                                              Logger &logger);

    std::shared_ptr<IConfig> _config;
    std::shared_ptr<HttpClient> _httpClient;
    std::shared_ptr<DownloadManager> _downloadManager;
    QString _downloadUrl;
    QString _cdnChecksum;
    QString _expectedChecksum;
    QString _fileStorageType;
    std::shared_ptr<std::atomic<bool>> _validationCancelled;
};
