#include "downloader/download_manager_provider.h"

QCoro::Task<std::shared_ptr<DownloadManager>> DownloadManagerProvider::downloadManager(const RemoteConfig &config)
{
    auto manager = std::make_shared<DownloadManager>();
    const QMap<QString, QString> headers = config.downloadHeaders();
    auto making = _provider.xelo();
    std::shared_ptr<HttpClient> client = co_await std::move(making);
    client->setDefaultHeaders(headers);
    manager->setHttpClient(std::move(client));
    co_return manager;
}
