#pragma once

#include "exceptions/app_exception.h"

// Why a download gave up: each is a cause that another attempt cannot heal.
enum class DownloadFailureReason {
    notFound,      // the file is not on the server (404, 410)
    rejected,      // the server refused the request (another client error than 408 and 429)
    proxyRejected, // the proxy refused the credentials
    tls,           // certificate or TLS handshake failure
    redirect,      // a redirect that may not be followed (to plain HTTP, endless, nowhere)
    noLength,      // the answer does not say how long the file is
    diskFull,      // no space left for the file
    fileError,     // the file cannot be opened, written or given its final name
    undeliverable, // the server's answers never make up the file (DownloadManager::undeliverableAttempts)
};

// A download that cannot succeed by trying again.
class DownloadFailedException : public AppException
{
public:
    DownloadFailedException(DownloadFailureReason reason, QString message)
        : AppException(std::move(message)), _reason(reason)
    {
    }

    DownloadFailureReason reason() const { return _reason; }

private:
    DownloadFailureReason _reason;
};
