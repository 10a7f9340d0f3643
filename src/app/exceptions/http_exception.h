#pragma once

#include "exceptions/app_exception.h"

#include <QByteArray>
#include <optional>

// A request that did not succeed: an answer with a status the request does
// not accept (status and body kept), or no usable answer at all.
class HttpException : public AppException
{
public:
    enum class Kind {
        badStatus,           // answered, status not accepted
        transport,           // no answer: connection refused, reset, closed early
        timeout,             // the connection was not made in time
        proxy,               // the proxy refused the connection or failed
        proxyAuthentication, // the proxy would not take the credentials
        tls,                 // certificate or handshake failure
        decode,              // the body is not of the expected form
        cancelled,           // cancelled by the caller
        sink,                // the body's receiver failed
        redirect,            // a redirect that may not be followed: to plain HTTP, endless, or nowhere
    };

    HttpException(Kind kind, QString message, std::optional<int> status = std::nullopt, QByteArray body = {});

    Kind kind() const { return _kind; }
    std::optional<int> status() const { return _status; }

    // True when the request never reached the server: no connection (or no
    // tunnel, or no TLS session) came about, so nothing of it was sent.
    bool unsent() const { return _unsent; }
    HttpException &markUnsent()
    {
        _unsent = true;
        return *this;
    }
    const QByteArray &body() const { return _body; }

    // "unknown" when there was no answer.
    QString statusText() const;

private:
    Kind _kind;
    std::optional<int> _status;
    QByteArray _body;
    bool _unsent = false;
};
