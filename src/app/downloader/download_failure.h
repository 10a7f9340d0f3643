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

    // The reason as the metric events name it: "notFound", "diskFull", ….
    QString reasonName() const;

    // Another download folder may help: the disk is full or the folder cannot be written.
    bool concernsTheFolder() const
    {
        return reason == DownloadFailureReason::diskFull || reason == DownloadFailureReason::fileError;
    }

    // What an error means for the download: a failure when no retry can
    // help, nothing when it may heal (network loss, stalls, 5xx, 408, 429).
    static std::optional<DownloadFailure> terminal(const std::exception_ptr &error);
};
