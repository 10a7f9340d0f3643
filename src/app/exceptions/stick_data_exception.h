#pragma once

#include "exceptions/app_exception.h"

// The stick gave back other data than was written to it: worn out, or
// holding less than it claims.
class StickDataException : public AppException
{
public:
    using AppException::AppException;
};
