// Linux: mounted block devices from the mount table, what they are from sysfs,
// file system names from the table (probed with libblkid for "fuseblk").
#include "device_record.h"
#include "storage_device_detection.h"

#include <blkid/blkid.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace fs = std::filesystem;

namespace {

struct Mount
{
    std::string root;
    std::string mountPoint;
    std::string fsType;
    std::string source;
};

// Mount table fields escape blanks and such as "\040".
std::string unescape(const std::string &text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 3 < text.size() && std::isdigit(text[i + 1]) && std::isdigit(text[i + 2])
            && std::isdigit(text[i + 3])) {
            out += char(std::stoi(text.substr(i + 1, 3), nullptr, 8));
            i += 3;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::vector<Mount> readMounts()
{
    std::vector<Mount> mounts;
    std::ifstream table("/proc/self/mountinfo");
    std::string line;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string id, parent, numbers, root, mountPoint, options, field;
        fields >> id >> parent >> numbers >> root >> mountPoint >> options;
        while (fields >> field && field != "-") {
        }
        Mount m;
        fields >> m.fsType >> m.source;
        m.root = unescape(root);
        m.mountPoint = unescape(mountPoint);
        m.source = unescape(m.source);
        mounts.push_back(m);
    }
    return mounts;
}

std::string readLine(const fs::path &path)
{
    std::ifstream file(path);
    std::string value;
    std::getline(file, value);
    return value;
}

std::string probe(const std::string &device, const char *tag)
{
    std::string value;
    if (blkid_probe pr = blkid_new_probe_from_filename(device.c_str())) {
        blkid_probe_enable_superblocks(pr, 1);
        blkid_probe_set_superblocks_flags(pr, BLKID_SUBLKS_TYPE | BLKID_SUBLKS_VERSION | BLKID_SUBLKS_LABEL);
        const char *data = nullptr;
        if (blkid_do_safeprobe(pr) == 0 && blkid_probe_lookup_value(pr, tag, &data, nullptr) == 0 && data)
            value = data;
        blkid_free_probe(pr);
    }
    return value;
}

// "FAT32"/"FAT16"/"FAT12", "exFAT", "NTFS", otherwise the kernel's name.
std::string fileSystemName(const std::string &fsType, const std::string &device)
{
    std::string type = fsType;
    if (type == "fuseblk" || type == "fuse") {
        const std::string probed = probe(device, "TYPE");
        if (!probed.empty())
            type = probed;
    }
    if (type == "vfat" || type == "msdos" || type == "fat") {
        const std::string version = probe(device, "VERSION"); // needs read access to the device
        if (version == "FAT16" || version == "FAT12")
            return version;
        return "FAT32";
    }
    if (type == "exfat")
        return "exFAT";
    if (type == "ntfs" || type == "ntfs3")
        return "NTFS";
    return type;
}

std::map<std::string, std::string> labelsByDevice()
{
    std::map<std::string, std::string> labels;
    std::error_code error;
    for (const auto &entry : fs::directory_iterator("/dev/disk/by-label", error)) {
        const auto target = fs::canonical(entry.path(), error);
        if (!error)
            labels[target.string()] = unescape(entry.path().filename().string());
    }
    return labels;
}

std::vector<DeviceRecord> enumerate()
{
    std::vector<DeviceRecord> devices;
    std::vector<std::string> seen;
    const auto labels = labelsByDevice();
    auto mounts = readMounts();
    // The whole file system before bind mounts and subvolumes of it.
    std::stable_sort(mounts.begin(), mounts.end(), [](const Mount &a, const Mount &b) {
        return (a.root == "/") > (b.root == "/");
    });
    for (const auto &m : mounts) {
        if (m.source.rfind("/dev/", 0) != 0 || m.fsType == "squashfs")
            continue;
        std::error_code error;
        const std::string device = fs::canonical(m.source, error).string();
        if (error || std::find(seen.begin(), seen.end(), device) != seen.end())
            continue;
        seen.push_back(device);

        const std::string name = fs::path(device).filename().string();
        const fs::path sysfs = fs::canonical(fs::path("/sys/class/block") / name, error);
        if (error)
            continue;
        // A partition's removable flag sits on its disk.
        const fs::path disk = fs::exists(sysfs / "partition") ? sysfs.parent_path() : sysfs;
        DeviceRecord record;
        record.mountingPoint = m.mountPoint;
        record.fileSystem = fileSystemName(m.fsType, device);
        record.isRemovable = readLine(disk / "removable") == "1";
        const std::string path = sysfs.string();
        record.isUsb = path.find("/usb") != std::string::npos;
        record.kind = record.isUsb ? "usb" : (name.rfind("loop", 0) == 0 ? "loop" : "disk");
        if (const auto label = labels.find(device); label != labels.end())
            record.name = label->second;
        fillSizes(record);
        devices.push_back(record);
    }
    return devices;
}

std::string allAnswer, usbAnswer, localAnswer;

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
    return answer(usbAnswer, [](const DeviceRecord &d) { return d.isUsb; });
}

// Disks that can hold the download folder: everything but USB sticks.
SDD_EXPORT const char *get_local_storage_devices()
{
    return answer(localAnswer, [](const DeviceRecord &d) { return !(d.isUsb && d.isRemovable); });
}
