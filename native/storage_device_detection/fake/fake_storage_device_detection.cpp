// A stand-in for tests and demos with the same exports: answers from the JSON
// file named by MIVRA_FAKE_STORAGE_DEVICES, an array of device objects in the
// library's own form plus "usb": true for sticks. An object without
// "totalSpace" gets its sizes from statvfs of its "mountingPoint".
#include "../device_record.h"
#include "../storage_device_detection.h"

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

// Flat objects only: each "{…}" is one device.
std::vector<DeviceRecord> load(std::string &error)
{
    std::vector<DeviceRecord> devices;
    const char *path = std::getenv("MIVRA_FAKE_STORAGE_DEVICES");
    if (!path) {
        error = "MIVRA_FAKE_STORAGE_DEVICES is not set";
        return devices;
    }
    std::ifstream file(path);
    if (!file) {
        error = std::string("cannot read ") + path;
        return devices;
    }
    std::stringstream content;
    content << file.rdbuf();
    const std::string text = content.str();
    const std::regex object("\\{[^{}]*\\}");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), object); it != std::sregex_iterator(); ++it) {
        const std::string o = it->str();
        DeviceRecord d;
        if (hasKey(o, "name") && !field(o, "name").empty())
            d.name = field(o, "name");
        d.mountingPoint = field(o, "mountingPoint");
        d.fileSystem = field(o, "fileSystem");
        d.isRemovable = flag(o, "isRemovable");
        d.isUsb = flag(o, "usb");
        d.kind = field(o, "kind");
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
    return answer(usbAnswer, [](const DeviceRecord &d) { return d.isUsb; });
}

SDD_EXPORT const char *get_local_storage_devices()
{
    return answer(localAnswer, [](const DeviceRecord &d) { return !d.isUsb; });
}
