#pragma once

#include "device_record.h"
#include "mount_table.h"

#include <string>

// What sysfs tells about the block device behind a mount.
struct BlockDevice
{
    std::string name;       // "sdb1"
    std::string sysfsPath;  // resolved: "/sys/devices/pci0000:00/…/usb2/2-1/…/block/sdb/sdb1"
    bool removable = false; // the disk's "removable" flag
};

// The record for the device mounted there: mount point, read-only flag, USB
// or not, removable, kind ("usb", "loop" or "disk"). Name, file system and
// sizes are the caller's.
DeviceRecord describeDevice(const MountRow &mount, const BlockDevice &block);

// The file system's name as the program knows it: "FAT32" (or "FAT16",
// "FAT12" from the probed version), "exFAT", "NTFS", otherwise the kernel's.
std::string fileSystemName(const std::string &type, const std::string &fatVersion);

// The answers of get_usb_storage_devices and get_local_storage_devices: a USB
// hard disk is both, a USB stick only the first.
bool isUsbStorage(const DeviceRecord &device);
bool isLocalStorage(const DeviceRecord &device);
