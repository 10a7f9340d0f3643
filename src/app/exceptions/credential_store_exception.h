#pragma once

#include "exceptions/app_exception.h"

// The operating system's credential store did not answer.
class CredentialStoreException : public AppException
{
public:
    using AppException::AppException;
};
