/*
 * Reports the running kernel's release, as given by uname(), after "Linux ".
 */
#include "mivra_theme_plugin.h"

#include <sys/utsname.h>

QString platformVersion()
{
    utsname name{};
    ::uname(&name);
    return QStringLiteral("Linux ") + QString::fromLocal8Bit(name.release);
}
