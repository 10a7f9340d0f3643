/*
 * Turns device records into the JSON text the library answers with. storeAnswer filters the
 * records, has them or an error written as JSON, and keeps the text in the caller's slot. Strings
 * pass through one quoting function, which keeps the output valid.
 */
#include "device_record.h"

#include "text_escapes.h"

#include <cstdio>
#include <mutex>
#include <sys/statvfs.h>

namespace {

std::string quoted(const std::string &text)
{
    std::string out = "\"";
    for (unsigned char c : toValidUtf8(text)) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                out += escaped;
            } else {
                out += char(c);
            }
        }
    }
    return out + "\"";
}

} // namespace

std::string devicesToJson(const std::vector<DeviceRecord> &devices)
{
    std::string out = "[";
    for (std::size_t i = 0; i < devices.size(); ++i) {
        const auto &d = devices[i];
        if (i > 0)
            out += ",";
        out += "{\"name\":" + (d.name ? quoted(*d.name) : std::string("null"));
        out += ",\"mountingPoint\":" + quoted(d.mountingPoint);
        out += ",\"fileSystem\":" + quoted(d.fileSystem);
        out += ",\"totalSpace\":" + std::to_string(d.totalSpace);
        out += ",\"availableSpace\":" + std::to_string(d.availableSpace);
        out += ",\"usbStatus\":\"none\"";
        out += std::string(",\"isRemovable\":") + (d.isRemovable ? "true" : "false");
        out += ",\"kind\":" + quoted(d.kind);
        out += std::string(",\"isReadOnly\":") + (d.isReadOnly ? "true" : "false") + "}";
    }
    return out + "]";
}

std::string errorToJson(const std::string &message)
{
    return "{\"message\":" + quoted(message) + "}";
}

void fillSizes(DeviceRecord &device)
{
    struct statvfs info
    {};
    if (statvfs(device.mountingPoint.c_str(), &info) != 0) {
        device.totalSpace = device.availableSpace = -1;
        return;
    }
    // Counts are in units of f_frsize and widened before multiplying: 1000 blocks of 4096 bytes
    // give 4096000.
    device.totalSpace = std::int64_t(info.f_blocks) * std::int64_t(info.f_frsize);
    device.availableSpace = std::int64_t(info.f_bavail) * std::int64_t(info.f_frsize);
}

const char *storeAnswer(std::string &slot, const std::vector<DeviceRecord> &devices, const std::string &error,
                        bool (*keep)(const DeviceRecord &))
{
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    std::vector<DeviceRecord> chosen;
    for (const auto &d : devices)
        if (keep(d))
            chosen.push_back(d);
    // An error replaces the whole list, so the answer is either an array or an object with a
    // message.
    slot = error.empty() ? devicesToJson(chosen) : errorToJson(error);
    return slot.c_str();
}
