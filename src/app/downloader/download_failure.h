#pragma once

#include "exceptions/download_failed_exception.h"

#include <QString>

#include <exception>
#include <optional>

// Why a download task ended as failed, for the screen and the log.
struct DownloadFailure
{
    DownloadFailureReason reason;
    QString message; // English, for the log and as the screen's detail

    bool operator==(const DownloadFailure &) const = default;

    // What an error means for the download: a failure when no retry can
    // help, nothing when it may heal (network loss, stalls, 5xx, 408, 429).
    static std::optional<DownloadFailure> terminal(const std::exception_ptr &error);
};
