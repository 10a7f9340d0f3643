/*
 * Sorts errors into those that end a download for good and those a retry may heal, and gives each
 * final reason its text name. terminal() rethrows the stored error and goes by its type, then by
 * the kind and the HTTP status. An empty result tells the download manager to keep the task alive.
 */
#include "downloader/download_failure.h"

#include "exceptions/http_exception.h"

QString DownloadFailure::reasonName() const
{
    switch (reason) {
    case DownloadFailureReason::notFound: return QStringLiteral("notFound");
    case DownloadFailureReason::rejected: return QStringLiteral("rejected");
    case DownloadFailureReason::proxyRejected: return QStringLiteral("proxyRejected");
    case DownloadFailureReason::tls: return QStringLiteral("tls");
    case DownloadFailureReason::redirect: return QStringLiteral("redirect");
    case DownloadFailureReason::noLength: return QStringLiteral("noLength");
    case DownloadFailureReason::diskFull: return QStringLiteral("diskFull");
    case DownloadFailureReason::fileError: return QStringLiteral("fileError");
    case DownloadFailureReason::undeliverable: return QStringLiteral("undeliverable");
    }
    return QStringLiteral("unknown");
}

// The pointer must hold an exception, since rethrowing a null one is undefined.
std::optional<DownloadFailure> DownloadFailure::terminal(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const DownloadFailedException &e) {
        return DownloadFailure{e.reason(), e.message()};
    } catch (const HttpException &e) {
        switch (e.kind()) {
        case HttpException::Kind::badStatus: {
            // A missing status becomes 0, which fits none of the ranges below and so counts as
            // curable.
            const int status = e.status().value_or(0);
            if (status == 404 || status == 410)
                return DownloadFailure{DownloadFailureReason::notFound,
                                       QStringLiteral("The file is not on the server: HTTP status %1.").arg(status)};
            // 403 ends the download here. 408 and 429 are left out because the same request may
            // succeed later, and 503 lies outside the range.
            if (status >= 400 && status <= 499 && status != 408 && status != 429)
                return DownloadFailure{DownloadFailureReason::rejected,
                                       QStringLiteral("The server refused the download: HTTP status %1.").arg(status)};
            return std::nullopt;
        }
        case HttpException::Kind::proxyAuthentication:
            return DownloadFailure{DownloadFailureReason::proxyRejected,
                                   QStringLiteral("The proxy refused the credentials: ") + e.message()};
        case HttpException::Kind::tls:
            return DownloadFailure{DownloadFailureReason::tls,
                                   QStringLiteral("No trusted secure connection: ") + e.message()};
        case HttpException::Kind::redirect: return DownloadFailure{DownloadFailureReason::redirect, e.message()};
        // The remaining kinds, cancellation among them, are no verdict on the file.
        default: return std::nullopt;
        }
    } catch (...) {
        // An error of an unknown type must not end the download, so the caller may retry.
        return std::nullopt;
    }
}
