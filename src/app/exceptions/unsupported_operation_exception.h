/*
 * An exception whose message and optional stack trace come from the thrower.
 */
#pragma once

#include "exceptions/app_exception.h"

class UnsupportedOperationException : public AppException
{
public:
    using AppException::AppException;
};
