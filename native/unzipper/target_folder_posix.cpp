#include "target_folder.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

std::vector<std::string> components(const std::string &relative)
{
    std::vector<std::string> parts;
    std::string part;
    for (const char c : relative + '/') {
        if (c != '/') {
            part += c;
            continue;
        }
        if (!part.empty() && part != ".")
            parts.push_back(part);
        part.clear();
    }
    return parts;
}

// The sub-folder's descriptor, made first when asked; links are refused.
int openFolder(int parent, const std::string &name, bool create)
{
    int fd = ::openat(parent, name.c_str(), kFolderFlags);
    if (fd < 0 && errno == ENOENT && create) {
        if (::mkdirat(parent, name.c_str(), 0755) != 0 && errno != EEXIST)
            return -1;
        fd = ::openat(parent, name.c_str(), kFolderFlags);
    }
    return fd;
}

} // namespace

TargetFolder::TargetFolder(const std::string &path) : _path(path)
{
    _fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat info
    {};
    if (_fd >= 0 && ::fstat(_fd, &info) == 0) {
        _device = std::uint64_t(info.st_dev);
        _inode = std::uint64_t(info.st_ino);
    }
}

TargetFolder::~TargetFolder()
{
    if (_fd >= 0)
        ::close(_fd);
}

bool TargetFolder::isStillThere() const
{
    struct stat info
    {};
    return _fd >= 0 && ::stat(_path.c_str(), &info) == 0 && std::uint64_t(info.st_dev) == _device
        && std::uint64_t(info.st_ino) == _inode;
}

int TargetFolder::openParent(const std::string &relative, std::string &leaf, bool create)
{
    std::vector<std::string> parts = components(relative);
    if (parts.empty()) {
        errno = EINVAL;
        return -1;
    }
    leaf = parts.back();
    parts.pop_back();
    int folder = ::dup(_fd);
    for (const auto &part : parts) {
        if (folder < 0)
            return -1;
        const int next = openFolder(folder, part, create);
        const int error = errno;
        ::close(folder);
        errno = error;
        folder = next;
    }
    return folder;
}

bool TargetFolder::makeFolders(const std::string &relative)
{
    std::string leaf;
    const int parent = openParent(relative, leaf, true);
    if (parent < 0)
        return errno == EINVAL; // the target folder itself
    const int folder = openFolder(parent, leaf, true);
    const int error = errno;
    ::close(parent);
    if (folder < 0) {
        errno = error;
        return false;
    }
    ::close(folder);
    return true;
}

int TargetFolder::createFile(const std::string &relative)
{
    std::string leaf;
    const int parent = openParent(relative, leaf, false);
    if (parent < 0)
        return -1;
    const int fd = ::openat(parent, leaf.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    const int error = errno;
    ::close(parent);
    errno = error;
    return fd;
}

int TargetFolder::openFile(const std::string &relative)
{
    std::string leaf;
    const int parent = openParent(relative, leaf, false);
    if (parent < 0)
        return -1;
    const int fd = ::openat(parent, leaf.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    const int error = errno;
    ::close(parent);
    errno = error;
    return fd;
}

bool TargetFolder::setTime(const std::string &relative, std::int64_t seconds)
{
    std::string leaf;
    const int parent = openParent(relative, leaf, false);
    if (parent < 0)
        return errno == EINVAL;
    const struct timespec times[2] = {{time_t(seconds), 0}, {time_t(seconds), 0}};
    const bool set = ::utimensat(parent, leaf.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0;
    const int error = errno;
    ::close(parent);
    errno = error;
    return set;
}
