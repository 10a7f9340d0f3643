#pragma once

#include "exceptions/app_exception.h"

// A service behind the backend answered badly; the message is the backend's
// answer and names that service ("ZUN", "QUARN").
class InvalidResponseException : public AppException
{
public:
    using AppException::AppException;
};
