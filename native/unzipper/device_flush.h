#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Brings what one unpacking writes onto the device. Where the system allows,
// each file's data is sent to the device while the next is decoded, so the
// progress follows the device rather than the memory cache; at the end
// everything is made durable in one pass. Not thread-safe: one per unpacking.
class DeviceFlush
{
public:
    // The target folder's descriptor, which must outlive this object.
    explicit DeviceFlush(int targetFolder);
    ~DeviceFlush();
    DeviceFlush(const DeviceFlush &) = delete;
    DeviceFlush &operator=(const DeviceFlush &) = delete;

    // After a file is created, before its data (the descriptor it is written through).
    void fileStarted(int file);
    // After each block of the file's data; may wait for older data to reach
    // the device. False (errno set) when the device failed to take it.
    bool dataWritten(std::uint64_t bytes);
    bool fileFinished();
    // Every file and folder written (and the target folder) durable on the
    // device. False (errno set) otherwise. The paths, relative to the target
    // folder, are what the unpacking wrote, for systems that flush file by file.
    bool finish(const std::vector<std::string> &paths);

    // Forgets the file's cached pages (they must be on the device already), so
    // that what is read next comes from the device.
    static void forgetCached(int file);

private:
    struct State;
    std::unique_ptr<State> _state;
};
