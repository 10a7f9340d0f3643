#pragma once

#include "exceptions/app_exception.h"

// A brand key the brand table has no row for.
class UnknownBrandException : public AppException
{
public:
    using AppException::AppException;
};
