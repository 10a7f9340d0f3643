#pragma once

#include "exceptions/app_exception.h"

// There is nothing to log out from: no session id or no stored token.
class LogoutException : public AppException
{
public:
    LogoutException() : AppException(QStringLiteral("Nothing to log out from.")) {}
};
