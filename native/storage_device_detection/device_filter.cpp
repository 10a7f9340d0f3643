/*
 * Combines a mount row with the sysfs facts of its block device into one record, then sorts
 * records into the USB and local lists by the flags set there.
 */
#include "device_filter.h"

#include <regex>

namespace {

// A USB root hub ("usb2") on the device's path in sysfs.
bool isBehindUsb(const std::string &sysfsPath)
{
    // The slashes and digits make it match a whole path component: "/usb2/" counts, "/usbmisc/"
    // does not.
    static const std::regex hub("/usb[0-9]+/");
    return std::regex_search(sysfsPath, hub);
}

} // namespace

DeviceRecord describeDevice(const MountRow &mount, const BlockDevice &block)
{
    DeviceRecord record;
    record.mountingPoint = mount.mountPoint;
    record.isReadOnly = isReadOnly(mount);
    record.isUsb = isBehindUsb(block.sysfsPath);
    record.isRemovable = block.removable;
    record.kind = record.isUsb ? "usb" : (block.name.rfind("loop", 0) == 0 ? "loop" : "disk");
    return record;
}

std::string fileSystemName(const std::string &type, const std::string &fatVersion)
{
    // A missing or unknown version also gives FAT32.
    if (type == "vfat" || type == "msdos" || type == "fat")
        return fatVersion == "FAT16" || fatVersion == "FAT12" ? fatVersion : "FAT32";
    if (type == "exfat")
        return "exFAT";
    if (type == "ntfs" || type == "ntfs3")
        return "NTFS";
    return type;
}

bool isUsbStorage(const DeviceRecord &device)
{
    return device.isUsb;
}

bool isLocalStorage(const DeviceRecord &device)
{
    return !(device.isUsb && device.isRemovable);
}
