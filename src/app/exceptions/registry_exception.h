#pragma once

#include "exceptions/app_exception.h"

// A lookup of a type without registration, or a second registration of one.
class RegistryException : public AppException
{
public:
    using AppException::AppException;
};
