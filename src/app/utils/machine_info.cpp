/*
 * Extracts memory size and processor frequency from the text of Linux system files, giving nothing
 * for values that are missing, malformed or out of range.
 */
#include "utils/machine_info.h"

#include <QList>

#include <cmath>
#include <limits>

namespace {

// The value of the first "key: value" line whose key (blanks trimmed) matches.
std::optional<QByteArray> field(const QByteArray &text, const QByteArray &key)
{
    for (const QByteArray &line : text.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed() == key)
            return line.mid(colon + 1).trimmed();
    }
    return std::nullopt;
}

} // namespace

std::optional<qint64> parseMemTotal(const QByteArray &meminfo)
{
    const auto value = field(meminfo, "MemTotal");
    if (!value)
        return std::nullopt;
    // "16384 kB" splits into number and unit and yields 16777216 bytes. value() gives an empty
    // array for a missing part, so a lone number is rejected.
    const QList<QByteArray> parts = value->simplified().split(' ');
    bool ok = false;
    const qint64 kilobytes = parts.value(0).toLongLong(&ok);
    // The upper limit keeps the multiplication by 1024 from overflowing.
    if (!ok || kilobytes <= 0 || parts.value(1) != "kB" || kilobytes > std::numeric_limits<qint64>::max() / 1024)
        return std::nullopt;
    return kilobytes * 1024;
}

std::optional<qint64> parseCpuFrequency(const QByteArray &maxFrequencyKHz, const QByteArray &cpuinfo)
{
    bool ok = false;
    const qint64 kilohertz = maxFrequencyKHz.trimmed().toLongLong(&ok);
    // 3600000 kHz gives 3600000000 Hz; empty or unusable text falls through to cpuinfo.
    if (ok && kilohertz > 0 && kilohertz < 1'000'000'000)
        return kilohertz * 1000;
    const auto megahertz = field(cpuinfo, "cpu MHz");
    if (!megahertz)
        return std::nullopt;
    const double value = megahertz->toDouble(&ok);
    // Written as !(value > 0) so that NaN is refused too; the upper limit keeps the rounded result
    // within qint64.
    if (!ok || !(value > 0) || value > 1e9)
        return std::nullopt;
    return qint64(std::llround(value * 1e6));
}
