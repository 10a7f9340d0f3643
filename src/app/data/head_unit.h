#pragma once

#include <QString>

// The head-unit generation of a vehicle.
enum class HeadUnit { delvi2, sarno, sarnoMid, vesk, veskEvo, tamin, taminEvo, kamet18, kamet21, kamet22, na, unknown };

namespace HeadUnits {
QString wireName(HeadUnit headUnit);
// Throws DecodingException for an unknown name.
HeadUnit fromWireName(const QString &name);
} // namespace HeadUnits
