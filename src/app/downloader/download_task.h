#pragma once

#include "downloader/download_failure.h"
#include "downloader/download_request.h"
#include "downloader/download_status.h"
#include "downloader/known_digest.h"
#include "utils/observable_value.h"

#include <optional>

// The handle of one download: owned by the downloader, read by the screen.
class DownloadTask
{
public:
    explicit DownloadTask(DownloadRequest request) : _request(std::move(request)) {}

    const DownloadRequest &request() const { return _request; }
    ObservableValue<DownloadStatus> &status() { return _status; }
    ObservableValue<double> &progress() { return _progress; }

    // Why the task is `failed`; set before the status changes, so a listener
    // of the status finds it. Empty for every other status.
    const std::optional<DownloadFailure> &failure() const { return _failure; }
    void setFailure(DownloadFailure failure) { _failure = std::move(failure); }

    // The MD5 the transfer took of the final file while writing it; none when
    // the file was already there or the digest could not follow every byte.
    // Set before the status becomes `completed`.
    const std::optional<KnownDigest> &digest() const { return _digest; }
    void setDigest(std::optional<KnownDigest> digest) { _digest = std::move(digest); }

private:
    DownloadRequest _request;
    ObservableValue<DownloadStatus> _status{DownloadStatus::downloading};
    ObservableValue<double> _progress{0.0};
    std::optional<DownloadFailure> _failure;
    std::optional<KnownDigest> _digest;
};
