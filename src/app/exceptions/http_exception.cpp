/*
 * Builds a request failure and words its status for messages.
 */
#include "exceptions/http_exception.h"

HttpException::HttpException(Kind kind, QString message, std::optional<int> status, QByteArray body)
    : AppException(std::move(message)), _kind(kind), _status(status), _body(std::move(body))
{
}

QString HttpException::statusText() const
{
    // Tests for presence, not value: a status of 0 gives "0".
    return _status ? QString::number(*_status) : QStringLiteral("unknown");
}
