#pragma once

#include <QString>

// What the build says about the program itself.
namespace PackageInfo {

// The project version the build was made from ("2.23.0").
QString version();

// The version text the About page shows: the build number (the part after
// "+", else the whole version) on macOS, the version on every other system.
QString shownVersion(const QString &operatingSystem, const QString &version);
QString shownVersion();

} // namespace PackageInfo
