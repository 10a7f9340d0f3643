#pragma once

#include "downloader/download_request.h"
#include "downloader/download_status.h"
#include "utils/observable_value.h"

// The handle of one download: owned by the downloader, read by the screen.
class DownloadTask
{
public:
    explicit DownloadTask(DownloadRequest request) : _request(std::move(request)) {}

    const DownloadRequest &request() const { return _request; }
    ObservableValue<DownloadStatus> &status() { return _status; }
    ObservableValue<double> &progress() { return _progress; }

private:
    DownloadRequest _request;
    ObservableValue<DownloadStatus> _status{DownloadStatus::downloading};
    ObservableValue<double> _progress{0.0};
};
