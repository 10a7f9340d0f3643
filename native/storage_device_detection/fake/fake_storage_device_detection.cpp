// A stand-in for tests and demos with the same exports: answers from the JSON
// file named by MIVRA_FAKE_STORAGE_DEVICES, an array of flat objects, one per
// device: "mountingPoint", and where wanted "name", "fileSystem", "totalSpace"
// and "availableSpace", "isRemovable" (the disk's flag), "sysfs" (the device's
// path in sysfs, which tells a USB device as it does for the real library) and
// "isReadOnly". A device mounted at that point takes its read-only flag and,
// without "fileSystem", its type from the mount table; without "totalSpace"
// the sizes come from statvfs. Which list a device joins is decided as in the
// real library.
#include "device_filter.h"
#include "device_record.h"
#include "mount_table.h"
#include "storage_device_detection.h"

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

namespace {

std::string allAnswer, usbAnswer, localAnswer;

std::string field(const std::string &object, const std::string &key)
{
    const std::regex text("\"" + key + "\"\\s*:\\s*\"((?:[^\"\\\\]|\\\\.)*)\"");
    std::smatch match;
    return std::regex_search(object, match, text) ? match[1].str() : std::string();
}

bool hasKey(const std::string &object, const std::string &key)
{
    return object.find("\"" + key + "\"") != std::string::npos;
}

bool flag(const std::string &object, const std::string &key)
{
    return std::regex_search(object, std::regex("\"" + key + "\"\\s*:\\s*true"));
}

long long number(const std::string &object, const std::string &key)
{
    const std::regex value("\"" + key + "\"\\s*:\\s*(-?[0-9]+)");
    std::smatch match;
    return std::regex_search(object, match, value) ? std::stoll(match[1].str()) : -1;
}

std::string readText(const char *path)
{
    std::ifstream file(path);
    std::stringstream content;
    content << file.rdbuf();
    return content.str();
}

// The mount table's row for that point, or a writable mount of nothing in particular.
MountRow mountAt(const std::vector<MountRow> &rows, const std::string &mountPoint)
{
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) // the last mount there is the visible one
        if (row->mountPoint == mountPoint)
            return *row;
    MountRow row;
    row.mountPoint = mountPoint;
    row.options = "rw";
    return row;
}

// Flat objects only: each "{…}" is one device.
std::vector<DeviceRecord> load(std::string &error)
{
    std::vector<DeviceRecord> devices;
    const char *path = std::getenv("MIVRA_FAKE_STORAGE_DEVICES");
    if (!path) {
        error = "MIVRA_FAKE_STORAGE_DEVICES is not set";
        return devices;
    }
    if (!std::ifstream(path)) {
        error = std::string("cannot read ") + path;
        return devices;
    }
    const std::string text = readText(path);
    const auto mounts = parseMountInfo(readText("/proc/self/mountinfo"));
    const std::regex object("\\{[^{}]*\\}");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), object); it != std::sregex_iterator(); ++it) {
        const std::string o = it->str();
        const MountRow mount = mountAt(mounts, field(o, "mountingPoint"));
        BlockDevice block;
        block.sysfsPath = field(o, "sysfs");
        block.name = block.sysfsPath.substr(block.sysfsPath.find_last_of('/') + 1);
        block.removable = flag(o, "isRemovable");
        DeviceRecord d = describeDevice(mount, block);
        if (hasKey(o, "name") && !field(o, "name").empty())
            d.name = field(o, "name");
        d.fileSystem = hasKey(o, "fileSystem") ? field(o, "fileSystem") : fileSystemName(mount.fsType, {});
        d.isReadOnly = d.isReadOnly || flag(o, "isReadOnly");
        if (hasKey(o, "totalSpace")) {
            d.totalSpace = number(o, "totalSpace");
            d.availableSpace = number(o, "availableSpace");
        } else {
            fillSizes(d);
        }
        devices.push_back(d);
    }
    return devices;
}

const char *answer(std::string &slot, bool (*keep)(const DeviceRecord &))
{
    std::string error;
    const auto devices = load(error);
    return storeAnswer(slot, devices, error, keep);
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

SDD_EXPORT const char *get_local_storage_devices()
{
    return answer(localAnswer, isLocalStorage);
}
