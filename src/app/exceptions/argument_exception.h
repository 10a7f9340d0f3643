#pragma once

#include "exceptions/app_exception.h"

// A caller passed a value the operation cannot work with.
class ArgumentException : public AppException
{
public:
    using AppException::AppException;
};
