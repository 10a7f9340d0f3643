#pragma once

#include "data/head_unit.h"
#include "data/usb_status.h"

#include <QString>

#include <optional>

// What the stick check knows about one stick. The listing and the probe file
// touch the stick: they are gathered only when the verdict comes to them.
struct StickFacts
{
    std::optional<qint64> totalSpace;     // none: the device library could not tell
    std::optional<qint64> availableSpace; // none: the device library could not tell
    QString fileSystem;                   // as the device library names it
    bool readOnly = false;                // mounted read-only
    // A copy made again: what the first one left takes space, so only the
    // entries count, not the free space.
    bool copyAgain = false;
    // Top-level entries other than system folders, names starting with "."
    // and (on a copy made again) the package's own; none: not listed yet.
    std::optional<bool> foreignEntries;
    // The probe file could be written and removed; none: not probed yet.
    std::optional<bool> writeProbe;
    // The file system's own size at the mount point and the size of the
    // block device it is on, read with the listing; none: unknown (not read
    // yet, or no block device under it).
    std::optional<qint64> fileSystemSize;
    std::optional<qint64> deviceSize;
};

// The verdict on a stick for a package of the given size (none: no update
// chosen, which never fits) and head unit, on the named operating system.
// Capacity, format, emptiness (with the device's size against the file
// system's, read with the listing), writability, in that order: the first
// failing one decides. Unknown sizes are an unexpected error. Answers `validating`
// while it needs a fact not gathered yet (the listing, then the probe).
USBStatus stickVerdict(const StickFacts &facts, std::optional<qint64> packageSize, HeadUnit headUnit,
                       const QString &operatingSystem);
