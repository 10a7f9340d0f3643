#include "data/head_unit.h"

#include "exceptions/decoding_exception.h"

#include <array>
#include <utility>

namespace {
const std::array<std::pair<HeadUnit, const char *>, 12> kWireNames{{
    {HeadUnit::delvi2, "DELVI2"},
    {HeadUnit::sarno, "SARNO"},
    {HeadUnit::sarnoMid, "SARNO_MID"},
    {HeadUnit::vesk, "VESK"},
    {HeadUnit::veskEvo, "VESK_EVO"},
    {HeadUnit::tamin, "TAMIN"},
    {HeadUnit::taminEvo, "TAMIN_EVO"},
    {HeadUnit::kamet18, "KAMET_18"},
    {HeadUnit::kamet21, "KAMET_21"},
    {HeadUnit::kamet22, "KAMET_22"},
    {HeadUnit::na, "NA"},
    {HeadUnit::unknown, "UNKNOWN"},
}};
} // namespace

namespace HeadUnits {

QString wireName(HeadUnit headUnit)
{
    for (const auto &[value, name] : kWireNames)
        if (value == headUnit)
            return QString::fromLatin1(name);
    return QStringLiteral("UNKNOWN");
}

HeadUnit fromWireName(const QString &name)
{
    for (const auto &[value, wire] : kWireNames)
        if (name == QLatin1String(wire))
            return value;
    throw DecodingException(QStringLiteral("Cannot decode FullUpdates: unknown \"headUnit\" \"%1\".").arg(name));
}

} // namespace HeadUnits
