#pragma once

#include <string>
#include <vector>

// One row of /proc/self/mountinfo, escapes decoded.
struct MountRow
{
    std::string root; // the folder of the file system mounted (not "/" for bind mounts)
    std::string mountPoint;
    std::string options; // the mount's own, "rw,nosuid,…"
    std::string fsType;
    std::string source;
    std::string superOptions; // the file system's
};

std::vector<MountRow> parseMountInfo(const std::string &text);

// "ro" among the mount's own options or its file system's.
bool isReadOnly(const MountRow &row);

// The rows that may be storage devices: block devices (no squashfs images)
// whose mount point is UTF-8 text, one per source, a whole file system before
// its bind mounts.
std::vector<MountRow> deviceMounts(std::vector<MountRow> rows);
