/*
 * Gives this platform's fixed name, which shownVersion() compares with "macos".
 */
#include "utils/operating_system.h"

QString operatingSystemName()
{
    return QStringLiteral("windows");
}
