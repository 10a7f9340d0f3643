/*
 * An exception with a fixed message, told apart by its type.
 */
#pragma once

#include "exceptions/app_exception.h"

class NoResultsException : public AppException
{
public:
    NoResultsException() : AppException(QStringLiteral("The backend knows no such customer, application or update.")) {}
};
