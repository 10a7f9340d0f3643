/*
 * An exception with a fixed message; the thrower adds no detail.
 */
#pragma once

#include "exceptions/app_exception.h"

class ServiceUnavailableException : public AppException
{
public:
    ServiceUnavailableException() : AppException(QStringLiteral("The update service is unavailable.")) {}
};
