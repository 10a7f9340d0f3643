/*
 * Flushes an unpacking's output with one fsync per path, all of it in finish(). The calls made
 * while files are being written do nothing and report success, so write-back errors can only show
 * at the end.
 */
#include "device_flush.h"

#include <fcntl.h>
#include <unistd.h>

namespace {

bool syncPath(int folder, const std::string &path)
{
    // Read-only also opens folders, which cannot be opened for writing. A symbolic link as the
    // last component makes the call fail.
    const int fd = ::openat(folder, path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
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
    int target = -1;
};

void DeviceFlush::forgetCached(int file)
{
#if defined(F_NOCACHE)
    ::fcntl(file, F_NOCACHE, 1); // macOS: reads through this descriptor skip the cache
#else
    ::posix_fadvise(file, 0, 0, POSIX_FADV_DONTNEED);
#endif
}

DeviceFlush::DeviceFlush(int targetFolder) : _state(std::make_unique<State>())
{
    _state->target = targetFolder;
}

DeviceFlush::~DeviceFlush() = default;

void DeviceFlush::fileStarted(int) {}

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
        if (!syncPath(_state->target, path))
            return false;
    // The target folder comes last, for the entries directly in it; the first failure above ends
    // the pass.
    return ::fsync(_state->target) == 0;
}
