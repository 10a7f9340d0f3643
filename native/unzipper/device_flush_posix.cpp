#include "device_flush.h"

#include <fcntl.h>
#include <unistd.h>

namespace {

bool syncPath(const std::string &path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

} // namespace

// Without write-behind: each file and folder is flushed at the end.
struct DeviceFlush::State
{
    std::string target;
};

DeviceFlush::DeviceFlush(const std::string &targetFolder) : _state(std::make_unique<State>())
{
    _state->target = targetFolder;
}

DeviceFlush::~DeviceFlush() = default;

void DeviceFlush::fileStarted(const std::string &) {}

bool DeviceFlush::dataWritten(std::uint64_t)
{
    return true;
}

bool DeviceFlush::fileFinished()
{
    return true;
}

bool DeviceFlush::finish(const std::vector<std::string> &paths)
{
    for (const auto &path : paths)
        if (!syncPath(path))
            return false;
    return syncPath(_state->target);
}
