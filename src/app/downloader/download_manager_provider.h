#pragma once

#include "config/remote_config.h"
#include "downloader/download_manager.h"
#include "providers/xelo_provider.h"

#include <QCoro/QCoroTask>

#include <memory>

// Makes the one downloader of the program: its own client from the client
// factory, carrying the download headers.
class DownloadManagerProvider
{
public:
    explicit DownloadManagerProvider(XeloProvider provider = XeloProvider()) : _provider(std::move(provider)) {}

    QCoro::Task<std::shared_ptr<DownloadManager>> downloadManager(const RemoteConfig &config);

private:
    XeloProvider _provider;
};
