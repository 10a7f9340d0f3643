#pragma once

#include <cstdint>
#include <string>

// The folder an archive is unpacked into, opened once. Every entry is made
// below this handle, one path component at a time and never through a link,
// so that a stick unmounted mid-copy cannot turn the writes onto the disk
// beneath its mount point. Failures answer false or -1 with errno set.
class TargetFolder
{
public:
    explicit TargetFolder(const std::string &path);
    ~TargetFolder();
    TargetFolder(const TargetFolder &) = delete;
    TargetFolder &operator=(const TargetFolder &) = delete;

    bool isOpen() const { return _fd >= 0; }
    int descriptor() const { return _fd; }
    const std::string &path() const { return _path; }
    // Whether the path still leads to the folder opened: the same file system
    // is still mounted there.
    bool isStillThere() const;

    // Makes every folder of a relative path that is missing.
    bool makeFolders(const std::string &relative);
    // Creates the regular file, replacing an earlier one; its folder must exist.
    // The descriptor belongs to the caller.
    int createFile(const std::string &relative);
    // Opens the regular file for reading. The descriptor belongs to the caller.
    int openFile(const std::string &relative);
    // Sets a folder's or file's modification time (seconds since the epoch).
    bool setTime(const std::string &relative, std::int64_t seconds);

private:
    // The folder holding the last component, or -1; `leaf` gets that component.
    int openParent(const std::string &relative, std::string &leaf, bool create);

    std::string _path;
    int _fd = -1;
    std::uint64_t _device = 0;
    std::uint64_t _inode = 0;
};
