#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One device as the library answers it.
struct DeviceRecord
{
    std::optional<std::string> name;
    std::string mountingPoint;
    std::string fileSystem;
    std::int64_t totalSpace = -1;
    std::int64_t availableSpace = -1;
    bool isRemovable = false;
    bool isUsb = false;
    std::string kind;
    bool isReadOnly = false;
};

// The JSON array of the records ("usbStatus" is "none" for all); always valid
// UTF-8, whatever bytes a label holds.
std::string devicesToJson(const std::vector<DeviceRecord> &devices);
std::string errorToJson(const std::string &message);

// Total and free bytes of the file system mounted there; -1 when unknown.
void fillSizes(DeviceRecord &device);

// Keeps the answer for the devices the filter keeps (or the error) in the
// slot, which the library owns until the next call, and returns its text.
const char *storeAnswer(std::string &slot, const std::vector<DeviceRecord> &devices, const std::string &error,
                        bool (*keep)(const DeviceRecord &));
