/*
 * Reports the macOS product version that Qt reads from the system.
 */
#include "mivra_theme_plugin.h"

#include <QSysInfo>

QString platformVersion()
{
    return QStringLiteral("macOS ") + QSysInfo::productVersion();
}
