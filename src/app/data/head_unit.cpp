/*
 * Keeps one table of head units with their wire names and readable file systems, and answers every
 * lookup from it. Going from enumerator to data uses the position in the table; going from name to
 * enumerator searches it.
 */
#include "data/head_unit.h"

#include "exceptions/decoding_exception.h"

#include <array>

namespace {

struct Entry
{
    HeadUnit headUnit;
    const char *wireName;
    QList<FileSystem> fileSystems;
};

// Every head unit reads FAT32; the later generations also exFAT, the newest NTFS too.
const FileSystem fat32 = FileSystem::fat32, exfat = FileSystem::exfat, ntfs = FileSystem::ntfs;
// The rows must stand in the order of the HeadUnit enumerators, because wireName and fileSystems
// index by the enumerator's value. A row out of place would return another unit's data without any
// error.
const std::array<Entry, 12> kHeadUnits{{
    {HeadUnit::delvi2, "DELVI2", {fat32}},
    {HeadUnit::sarno, "SARNO", {fat32}},
    {HeadUnit::sarnoMid, "SARNO_MID", {fat32, exfat}},
    {HeadUnit::vesk, "VESK", {fat32}},
    {HeadUnit::veskEvo, "VESK_EVO", {fat32, exfat}},
    {HeadUnit::tamin, "TAMIN", {fat32}},
    {HeadUnit::taminEvo, "TAMIN_EVO", {fat32, exfat}},
    {HeadUnit::kamet18, "KAMET_18", {fat32}},
    {HeadUnit::kamet21, "KAMET_21", {fat32, exfat}},
    {HeadUnit::kamet22, "KAMET_22", {fat32, exfat, ntfs}},
    {HeadUnit::na, "NA", {fat32, exfat}},
    {HeadUnit::unknown, "UNKNOWN", {fat32, exfat}},
}};

} // namespace

namespace HeadUnits {

QString wireName(HeadUnit headUnit)
{
    return QString::fromLatin1(kHeadUnits[size_t(headUnit)].wireName);
}

HeadUnit fromWireName(const QString &name)
{
    // The match is exact, including case. "UNKNOWN" is a row of its own and decodes normally; only
    // names outside the table throw.
    for (const auto &entry : kHeadUnits)
        if (name == QLatin1String(entry.wireName))
            return entry.headUnit;
    throw DecodingException(QStringLiteral("Cannot decode FullUpdates: unknown \"headUnit\" \"%1\".").arg(name));
}

QList<FileSystem> fileSystems(HeadUnit headUnit)
{
    return kHeadUnits[size_t(headUnit)].fileSystems;
}

QList<FileSystem> fileSystemsByHeadUnitAndPlatform(HeadUnit headUnit, const QString &operatingSystem)
{
    QList<FileSystem> offered;
    // Keeps the table's order while filtering: kamet22 on "macos" gives FAT32 and EXFAT, since
    // NTFS is not offered there. An unrecognised system name gives an empty list.
    for (auto fs : fileSystems(headUnit))
        if (FileSystems::platforms(fs).contains(operatingSystem))
            offered << fs;
    return offered;
}

} // namespace HeadUnits
