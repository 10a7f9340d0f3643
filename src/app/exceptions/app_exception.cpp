/*
 * Encodes the message to UTF-8 once, so what() only returns a pointer.
 */
#include "exceptions/app_exception.h"

AppException::AppException(QString message, QString stackTrace)
    : _message(std::move(message)), _stackTrace(std::move(stackTrace)), _what(_message.toUtf8())
{
}
