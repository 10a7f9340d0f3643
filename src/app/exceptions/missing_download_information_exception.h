#pragma once

#include "exceptions/app_exception.h"

// Setup or the source check lacks one of its inputs.
class MissingDownloadInformationException : public AppException
{
public:
    MissingDownloadInformationException() : AppException(QStringLiteral("Download information is missing.")) {}
};
