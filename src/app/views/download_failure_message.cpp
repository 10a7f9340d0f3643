/*
 * Maps a failure reason to the key of its text; the caller translates the key and fills in the
 * placeholders.
 */
#include "views/download_failure_message.h"

QString downloadFailureMessageKey(DownloadFailureReason reason)
{
    switch (reason) {
    case DownloadFailureReason::notFound: return QStringLiteral("downloadMessageFailedNotFound");
    case DownloadFailureReason::rejected: return QStringLiteral("downloadMessageFailedRejected");
    case DownloadFailureReason::proxyRejected: return QStringLiteral("downloadMessageFailedProxy");
    case DownloadFailureReason::tls: return QStringLiteral("downloadMessageFailedSecureConnection");
    case DownloadFailureReason::diskFull: return QStringLiteral("downloadMessageFailedDiskFull");
    case DownloadFailureReason::fileError: return QStringLiteral("downloadMessageFailedFolder");
    case DownloadFailureReason::redirect:
    case DownloadFailureReason::noLength:
    // These reasons share the general text below. Naming them instead of using a default lets
    // compilers warn when a new enum value is not handled.
    case DownloadFailureReason::undeliverable: break;
    }
    return QStringLiteral("downloadMessageFailedAnswer");
}
