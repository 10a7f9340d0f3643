/*
 * Names the Windows generation by testing version thresholds.
 */
#include "mivra_theme_plugin.h"

#include <VersionHelpers.h>

QString platformVersion()
{
    QString version = QStringLiteral("Windows ");
    // Newest first, since each test also passes on later systems: Windows 10 would satisfy the
    // check for 7 too.
    if (IsWindows10OrGreater())
        version += QStringLiteral("10+");
    else if (IsWindows8OrGreater())
        version += QStringLiteral("8");
    else if (IsWindows7OrGreater())
        version += QStringLiteral("7");
    return version;
}
