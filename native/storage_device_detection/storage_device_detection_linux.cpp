// Linux: mounted block devices from the mount table, what they are from sysfs,
// file system names from the table (probed with libblkid for "fuseblk"),
// labels from udev's links, else from libblkid.
#include "device_filter.h"
#include "device_record.h"
#include "mount_table.h"
#include "storage_device_detection.h"
#include "text_escapes.h"

#include <blkid/blkid.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives empty text. Reading up to the end of the stream needs no
// size, which /proc files report as 0.
std::string readText(const fs::path &path)
{
    std::ifstream file(path);
    std::stringstream content;
    content << file.rdbuf();
    return content.str();
}

// The line break is dropped, so a sysfs flag compares equal to plain "1"; a missing file gives an
// empty string.
std::string readLine(const fs::path &path)
{
    std::ifstream file(path);
    std::string value;
    std::getline(file, value);
    return value;
}

// Needs read access to the device; empty otherwise.
std::string probe(const std::string &device, const char *tag)
{
    std::string value;
    if (blkid_probe pr = blkid_new_probe_from_filename(device.c_str())) {
        blkid_probe_enable_superblocks(pr, 1);
        // These are the three values callers look up by tag; a further tag needs its flag added
        // here.
        blkid_probe_set_superblocks_flags(pr, BLKID_SUBLKS_TYPE | BLKID_SUBLKS_VERSION | BLKID_SUBLKS_LABEL);
        const char *data = nullptr;
        // The result is not 0 when nothing is found or signatures conflict, and value then stays
        // empty. data points into the probe's memory, so it is copied before the probe is freed.
        if (blkid_do_safeprobe(pr) == 0 && blkid_probe_lookup_value(pr, tag, &data, nullptr) == 0 && data)
            value = data;
        blkid_free_probe(pr);
    }
    return value;
}

// A FUSE type names the interface, not the format on the disk, so the superblock decides; if that
// cannot be read, the table's type stays. Only FAT types need the second probe, for their version.
std::string fileSystemOf(const std::string &fsType, const std::string &device)
{
    std::string type = fsType;
    if (type == "fuseblk" || type == "fuse") {
        const std::string probed = probe(device, "TYPE");
        if (!probed.empty())
            type = probed;
    }
    const bool fat = type == "vfat" || type == "msdos" || type == "fat";
    return fileSystemName(type, fat ? probe(device, "VERSION") : std::string());
}

// Where udev runs, its links name each labelled device.
std::map<std::string, std::string> labelsByDevice()
{
    std::map<std::string, std::string> labels;
    std::error_code error;
    // Without this folder the iterator starts at its end and the map stays empty. Keys are
    // resolved paths such as /dev/sdb1, the form enumerate() looks up.
    for (const auto &entry : fs::directory_iterator("/dev/disk/by-label", error)) {
        const auto target = fs::canonical(entry.path(), error);
        if (!error)
            labels[target.string()] = decodeUdevEscapes(entry.path().filename().string());
    }
    return labels;
}

std::vector<DeviceRecord> enumerate()
{
    std::vector<DeviceRecord> devices;
    std::vector<std::string> seen;
    const auto labels = labelsByDevice();
    for (const auto &m : deviceMounts(parseMountInfo(readText("/proc/self/mountinfo")))) {
        std::error_code error;
        // Different source names can be links to one device, so duplicates are judged by the
        // resolved path. A source that does not resolve is left out.
        const std::string device = fs::canonical(m.source, error).string();
        if (error || std::find(seen.begin(), seen.end(), device) != seen.end())
            continue;
        seen.push_back(device);

        BlockDevice block;
        block.name = fs::path(device).filename().string();
        // The class entry is a link. Resolved, partition sda1 ends in sda/sda1, so its parent path
        // is the disk; unresolved, the parent would be /sys/class/block.
        const fs::path sysfs = fs::canonical(fs::path("/sys/class/block") / block.name, error);
        if (error)
            continue;
        block.sysfsPath = sysfs.string();
        // A partition's removable flag sits on its disk.
        const fs::path disk = fs::exists(sysfs / "partition") ? sysfs.parent_path() : sysfs;
        block.removable = readLine(disk / "removable") == "1";

        DeviceRecord record = describeDevice(m, block);
        record.fileSystem = fileSystemOf(m.fsType, device);
        const auto label = labels.find(device);
        // A udev link spares opening the device. With no label from either, the name set by
        // describeDevice() stays.
        const std::string name = label != labels.end() ? label->second : probe(device, "LABEL");
        if (!name.empty())
            record.name = name;
        fillSizes(record);
        devices.push_back(record);
    }
    return devices;
}

// One slot per exported function, so an answer outlives calls to the other two.
std::string allAnswer, usbAnswer, localAnswer;

// Exceptions must not leave through the C interface, so a failure becomes an answer built from its
// message and no devices.
const char *answer(std::string &slot, bool (*keep)(const DeviceRecord &))
{
    try {
        return storeAnswer(slot, enumerate(), {}, keep);
    } catch (const std::exception &e) {
        return storeAnswer(slot, {}, e.what(), keep);
    }
}

} // namespace

SDD_EXPORT const char *get_storage_devices()
{
    return answer(allAnswer, [](const DeviceRecord &) { return true; });
}

SDD_EXPORT const char *get_usb_storage_devices()
{
    return answer(usbAnswer, isUsbStorage);
}

// Disks that can hold the download folder: everything but USB sticks.
SDD_EXPORT const char *get_local_storage_devices()
{
    return answer(localAnswer, isLocalStorage);
}
