#pragma once

#include "data/file_system.h"

#include <QList>
#include <QString>

// The head-unit generation of a vehicle.
enum class HeadUnit { delvi2, sarno, sarnoMid, vesk, veskEvo, tamin, taminEvo, kamet18, kamet21, kamet22, na, unknown };

namespace HeadUnits {
QString wireName(HeadUnit headUnit);
// Throws DecodingException for an unknown name.
HeadUnit fromWireName(const QString &name);

// The file systems the head unit reads, in order of preference.
QList<FileSystem> fileSystems(HeadUnit headUnit);
// Those of them the program offers on the operating system.
QList<FileSystem> fileSystemsByHeadUnitAndPlatform(HeadUnit headUnit, const QString &operatingSystem);
} // namespace HeadUnits
