#pragma once

#include "exceptions/app_exception.h"

// A box of the settings store cannot be read or written.
class BoxStoreException : public AppException
{
public:
    using AppException::AppException;
};
