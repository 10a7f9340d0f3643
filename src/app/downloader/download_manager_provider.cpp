/*
 * The manager starts without a client and receives one only after the awaited client carries the
 * headers, so its requests include them.
 */
#include "downloader/download_manager_provider.h"

QCoro::Task<std::shared_ptr<DownloadManager>> DownloadManagerProvider::downloadManager(QMap<QString, QString> headers)
{
    auto manager = std::make_shared<DownloadManager>();
    auto making = _provider.xelo();
    std::shared_ptr<HttpClient> client = co_await std::move(making);
    client->setDefaultHeaders(headers);
    manager->setHttpClient(std::move(client));
    co_return manager;
}
