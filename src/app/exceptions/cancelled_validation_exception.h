#pragma once

#include "exceptions/app_exception.h"

// A running checksum verification was stopped.
class CancelledValidationException : public AppException
{
public:
    explicit CancelledValidationException(QString message = QStringLiteral("Checksum Validation was cancelled."))
        : AppException(std::move(message))
    {
    }
};
