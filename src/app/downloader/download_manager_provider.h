#pragma once

#include "downloader/download_manager.h"
#include "providers/xelo_provider.h"

#include <QCoro/QCoroTask>
#include <QMap>

#include <memory>

// Makes the one downloader of the program: its own client from the client
// factory, carrying the download headers.
class DownloadManagerProvider
{
public:
    explicit DownloadManagerProvider(XeloProvider provider = XeloProvider()) : _provider(std::move(provider)) {}

    // The client sends the headers with every request.
    QCoro::Task<std::shared_ptr<DownloadManager>> downloadManager(QMap<QString, QString> headers);

private:
    XeloProvider _provider;
};
