#pragma once

#include "exceptions/app_exception.h"

// The operation found nothing to work on in the current state.
class StateException : public AppException
{
public:
    using AppException::AppException;
};
