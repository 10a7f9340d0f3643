#include "utils/package_info.h"

#include "utils/operating_system.h"

namespace PackageInfo {

QString version()
{
    return QStringLiteral(MIVRA_VERSION);
}

QString shownVersion(const QString &operatingSystem, const QString &version)
{
    // "<version>+<build number>": macOS shows the build number, every other system the version.
    if (operatingSystem != QLatin1String("macos"))
        return version.section(QLatin1Char('+'), 0, 0);
    const QString build = version.section(QLatin1Char('+'), 1);
    return build.isEmpty() ? version : build;
}

QString shownVersion()
{
    return shownVersion(operatingSystemName(), version());
}

} // namespace PackageInfo
