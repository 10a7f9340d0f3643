#pragma once

#include "exceptions/app_exception.h"

// A record's JSON is missing a required key or holds a value of another type.
class DecodingException : public AppException
{
public:
    using AppException::AppException;
};
