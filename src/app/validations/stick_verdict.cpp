/*
 * Decides from the gathered facts whether a stick can take a package, by a chain of checks in
 * which the first that fails returns. Checks on size and format come before those that need the
 * listing or the probe; when one of these two is missing the answer is validating, so that the
 * caller can gather it and ask again.
 */
#include "validations/stick_verdict.h"

#include <QtNumeric>

namespace {

// total ≥ 1.35 × size in whole numbers (20 × total ≥ 27 × size), so a stick
// of exactly that capacity fits.
bool holds(qint64 total, qint64 size)
{
    // Size 100 needs 2700: a total of 135 gives 2700 and fits, 134 gives 2680 and does not. By the
    // time the second product is formed, need is known to be in range, so an overflow there means
    // total is the larger side.
    qint64 have = 0, need = 0;
    if (qMulOverflow(size, qint64(27), &need))
        return false;
    return qMulOverflow(total, qint64(20), &have) || have >= need;
}

// At least 90 % free: 10 × available ≥ 9 × total.
bool mostlyFree(qint64 available, qint64 total)
{
    // Total 1000 requires 9000: 900 available pass, 899 do not.
    qint64 free = 0, required = 0;
    if (qMulOverflow(total, qint64(9), &required))
        return false;
    return qMulOverflow(available, qint64(10), &free) || free >= required;
}

} // namespace

USBStatus stickVerdict(const StickFacts &facts, std::optional<qint64> packageSize, HeadUnit headUnit,
                       const QString &operatingSystem)
{
    if (!facts.totalSpace || !facts.availableSpace)
        return USBStatus::unexpectedError;
    if (!packageSize || !holds(*facts.totalSpace, *packageSize))
        return USBStatus::notEnoughCapacity;

    const FileSystem fileSystem = FileSystems::fromString(facts.fileSystem, operatingSystem);
    if (!HeadUnits::fileSystems(headUnit).contains(fileSystem)
        || !FileSystems::platforms(fileSystem).contains(operatingSystem))
        return USBStatus::unsupportedFormat;

    if (!facts.copyAgain && !mostlyFree(*facts.availableSpace, *facts.totalSpace))
        return USBStatus::isNotEmpty;
    if (!facts.foreignEntries)
        return USBStatus::validating;
    // A file system larger than its device keeps only part of what it takes.
    if (facts.fileSystemSize && facts.deviceSize && *facts.fileSystemSize > *facts.deviceSize)
        return USBStatus::falseCapacity;
    if (*facts.foreignEntries)
        return USBStatus::isNotEmpty;

    // A read-only mount is settled here without asking for a probe.
    if (facts.readOnly)
        return USBStatus::notWritable;
    if (!facts.writeProbe)
        return USBStatus::validating;
    return *facts.writeProbe ? USBStatus::allGood : USBStatus::notWritable;
}
