/*
 * Reads the kernel's mount table text into rows and picks one row for each device. parseMountInfo
 * skips lines it cannot read in full, and deviceMounts then narrows the rows to those that stand
 * for a device.
 */
#include "mount_table.h"

#include "text_escapes.h"

#include <algorithm>
#include <sstream>

namespace {

// Compares whole items, so "errors=remount-ro" does not count as "ro".
bool hasOption(const std::string &options, const std::string &option)
{
    std::istringstream list(options);
    std::string item;
    while (std::getline(list, item, ','))
        if (item == option)
            return true;
    return false;
}

} // namespace

std::vector<MountRow> parseMountInfo(const std::string &text)
{
    std::vector<MountRow> rows;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // id parent major:minor root mount-point options [optional fields…] - type source super-options
        std::istringstream fields(line);
        std::string id, parent, numbers, root, mountPoint, options, field;
        if (!(fields >> id >> parent >> numbers >> root >> mountPoint >> options))
            continue;
        // The number of optional fields varies, possibly none, so they are skipped up to the lone
        // "-".
        while (fields >> field && field != "-") {
        }
        MountRow row;
        if (field != "-" || !(fields >> row.fsType >> row.source))
            continue;
        fields >> row.superOptions;
        // Decoded only after splitting, since an escaped space (\040) would otherwise break a path
        // in two.
        row.root = decodeOctalEscapes(root);
        row.mountPoint = decodeOctalEscapes(mountPoint);
        row.options = options;
        row.source = decodeOctalEscapes(row.source);
        rows.push_back(row);
    }
    return rows;
}

bool isReadOnly(const MountRow &row)
{
    return hasOption(row.options, "ro") || hasOption(row.superOptions, "ro");
}

std::vector<MountRow> deviceMounts(std::vector<MountRow> rows)
{
    // Mounts of a file system's root come first, so for each source the loop below prefers them to
    // a bind mount of a subfolder. Being stable, the sort keeps table order among equals.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const MountRow &a, const MountRow &b) { return (a.root == "/") > (b.root == "/"); });
    std::vector<MountRow> kept;
    for (const auto &row : rows) {
        // A mount point that is not UTF-8 cannot be named in the answer, nor
        // used by the program: such a device is left out, not garbled.
        if (row.source.rfind("/dev/", 0) != 0 || row.fsType == "squashfs" || !isUtf8(row.mountPoint))
            continue;
        if (std::none_of(kept.begin(), kept.end(), [&](const MountRow &k) { return k.source == row.source; }))
            kept.push_back(row);
    }
    return kept;
}
