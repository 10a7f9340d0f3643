#pragma once

#include "data/zun.h"

#include <QString>

// Writes the vehicle's activation-code file onto the stick.
class SecurityService
{
public:
    // Nothing for other input modes. Throws AppException when the record's
    // path would leave the stick's folder, a link lies on it, or the file
    // cannot be written.
    void addSecurityFile(const Zun &zun, const QString &targetFolder) const;
};
