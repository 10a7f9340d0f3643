#include "unzipper.h"

#include "block_crc.h"
#include "device_flush.h"
#include "entry_path.h"
#include "real_folder.h"
#include "target_folder.h"
#include "thread_utf8_locale.h"
#include "zip_directory.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <string>
#include <vector>

namespace {

std::atomic<bool> cancelled{false};
thread_local std::string unzipAnswer;
thread_local std::string namesAnswer;
thread_local std::string entriesAnswer;
thread_local std::string checkAnswer;

using Reader = std::unique_ptr<archive, decltype(&archive_read_free)>;

// The central directory is read, not the data: seeking skips the entries.
Reader openArchive(const char *source, std::size_t blockSize = 64 * 1024)
{
    Reader reader(archive_read_new(), &archive_read_free);
    archive_read_support_format_zip_seekable(reader.get());
    if (archive_read_open_filename(reader.get(), source, blockSize) != ARCHIVE_OK)
        return Reader(nullptr, &archive_read_free);
    return reader;
}

bool isOutOfSpace(int error)
{
    return error == ENOSPC || error == EDQUOT;
}

std::string systemError(const std::string &what)
{
    const int error = errno;
    return std::string(isOutOfSpace(error) ? "Error: the stick is full: " : "Error: ") + what + ": "
         + std::strerror(error);
}

std::string errorOf(archive *a, const std::string &what)
{
    const char *message = archive_error_string(a);
    const std::string text = what + ": " + (message ? message : "unknown failure");
    // Said plainly on every file system: where files may be sparse a failed
    // write would otherwise show up as a hole, elsewhere as a failed resize.
    if (isOutOfSpace(archive_errno(a)))
        return "Error: the stick is full: " + text;
    return "Error: " + text;
}

struct Listing
{
    std::vector<std::string> names;
    std::vector<EntryName> entries;
    std::uint64_t totalSize = 0;
    std::string firstLink; // name of the first link entry, if any
    std::string error;
};

bool isLink(archive_entry *entry)
{
    return archive_entry_filetype(entry) == AE_IFLNK || archive_entry_hardlink(entry) != nullptr;
}

Listing list(const char *source)
{
    Listing listing;
    Reader reader = openArchive(source);
    if (!reader) {
        listing.error = std::string("Error: cannot open archive ") + source;
        return listing;
    }
    archive_entry *entry = nullptr;
    int status;
    // A warning on a header (sizes or CRCs that disagree between the archive's
    // own records) leaves the entry in doubt: it ends the listing as a failure.
    while ((status = archive_read_next_header(reader.get(), &entry)) == ARCHIVE_OK) {
        const char *name = archive_entry_pathname_utf8(entry);
        if (!name) {
            listing.error = "Error: an entry name is not UTF-8 text (entry " + std::to_string(listing.names.size() + 1)
                          + ")";
            return listing;
        }
        listing.names.emplace_back(name);
        const std::uint64_t size = archive_entry_size_is_set(entry) && archive_entry_size(entry) > 0
                                     ? std::uint64_t(archive_entry_size(entry))
                                     : 0;
        listing.entries.push_back({name, archive_entry_filetype(entry) == AE_IFDIR, size});
        if (listing.firstLink.empty() && isLink(entry))
            listing.firstLink = listing.names.back();
        listing.totalSize += size;
        archive_read_data_skip(reader.get());
    }
    if (status != ARCHIVE_EOF)
        listing.error = errorOf(reader.get(), "unreadable archive");
    return listing;
}

// Writes a whole block at its place in the file.
bool writeBlock(int fd, const void *block, std::size_t size, std::int64_t offset)
{
    const char *at = static_cast<const char *>(block);
    while (size > 0) {
        const ssize_t written = ::pwrite(fd, at, size, off_t(offset));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            if (written == 0)
                errno = EIO;
            return false;
        }
        at += written;
        size -= std::size_t(written);
        offset += written;
    }
    return true;
}

class File
{
public:
    explicit File(int fd) : _fd(fd) {}
    ~File() { close(); }
    File(const File &) = delete;
    File &operator=(const File &) = delete;
    int get() const { return _fd; }
    bool close()
    {
        const bool closed = _fd < 0 || ::close(_fd) == 0;
        _fd = -1;
        return closed;
    }

private:
    int _fd;
};

// Calls the caller's progress callback with each new percentage only.
class Progress
{
public:
    explicit Progress(unzipper_progress_callback callback) : _callback(callback) {}
    void operator()(double percent)
    {
        if (_callback && percent != _last) {
            _last = percent;
            _callback(percent);
        }
    }

private:
    unzipper_progress_callback _callback;
    double _last = -1.0;
};

// The target folder opened, or the answer saying why it cannot be. The way
// to the stick is the system's (a mount point may be reached through a
// link); only links below it are refused.
std::unique_ptr<TargetFolder> openTarget(const char *target, std::string &error)
{
    const std::string path = realFolder(target);
    if (path.empty()) {
        error = std::string("Error: cannot open the target folder ") + target + ": " + std::strerror(errno);
        return nullptr;
    }
    auto folder = std::make_unique<TargetFolder>(path);
    if (!folder->isOpen()) {
        error = systemError("cannot open the target folder " + path);
        return nullptr;
    }
    return folder;
}

std::string unzip(const char *source, const char *target, unzipper_progress_callback progress, std::uint32_t bufferSize)
{
    if (!source || !target)
        return "Error: missing source or target";
    std::string error;
    const std::unique_ptr<TargetFolder> opened = openTarget(target, error);
    if (!opened)
        return error;
    TargetFolder &folder = *opened;
    const std::string &targetPath = folder.path();
    const std::string removed = "Error: the stick is no longer mounted at " + targetPath;
    // Every name is checked before anything is written.
    const Listing listing = list(source);
    if (!listing.error.empty())
        return listing.error;
    if (listing.names.empty())
        return std::string("Error: no entries in archive ") + source;
    for (const auto &name : listing.names)
        if (!isSafeEntryName(name))
            return "Error: entry outside the target folder: " + name;
    // A head unit needs no links, and a link can lead a later path (ours or
    // the activation file's) off the stick: an archive with one is refused.
    if (!listing.firstLink.empty())
        return "Error: link in archive: " + listing.firstLink;
    // On a stick names differ only by more than letter case: a second entry
    // of one name would replace the first.
    const std::string clash = firstClash(listing.entries);
    if (!clash.empty())
        return "Error: entry clashes with an earlier one on the stick: " + clash;

    // The archive is read in blocks of the size passed (1 MiB).
    Reader reader = openArchive(source, bufferSize > 0 ? bufferSize : 1024 * 1024);
    if (!reader)
        return std::string("Error: cannot open archive ") + source;

    const double total = listing.totalSize > 0 ? double(listing.totalSize) : 1.0;
    std::uint64_t written = 0;
    Progress report(progress);
    report(0.0);

    DeviceFlush flush(folder.descriptor());
    std::vector<std::string> writtenPaths;
    std::vector<std::pair<std::string, std::int64_t>> folderTimes; // set last: files change them
    archive_entry *entry = nullptr;
    int status;
    while ((status = archive_read_next_header(reader.get(), &entry)) == ARCHIVE_OK) {
        if (cancelled.load())
            return "Unzip was cancelled";
        if (!folder.isStillThere())
            return removed;
        const char *utf8Name = archive_entry_pathname_utf8(entry);
        if (!utf8Name)
            return "Error: an entry name is not UTF-8 text";
        const std::string name = utf8Name;
        if (isLink(entry))
            return "Error: link in archive: " + name;
        const std::int64_t time = archive_entry_mtime_is_set(entry) ? archive_entry_mtime(entry) : -1;
        if (archive_entry_filetype(entry) == AE_IFDIR) {
            if (!folder.makeFolders(name))
                return systemError("cannot create " + name);
            writtenPaths.push_back(name);
            if (time >= 0)
                folderTimes.emplace_back(name, time);
            continue;
        }
        if (archive_entry_filetype(entry) != AE_IFREG)
            return "Error: not a file or folder in archive: " + name;
        const std::size_t slash = name.find_last_of('/');
        if (slash != std::string::npos && !folder.makeFolders(name.substr(0, slash)))
            return systemError("cannot create " + name);
        File file(folder.createFile(name));
        if (file.get() < 0)
            return systemError("cannot create " + name);
        writtenPaths.push_back(name);
        flush.fileStarted(file.get());
        std::int64_t end = 0;
        for (;;) {
            if (cancelled.load())
                return "Unzip was cancelled";
            // Blocks straight from the decoder to the file, without a copy.
            const void *block = nullptr;
            size_t size = 0;
            la_int64_t offset = 0;
            const int read = archive_read_data_block(reader.get(), &block, &size, &offset);
            if (read == ARCHIVE_EOF)
                break;
            // libarchive answers a CRC or size mismatch with a warning: for us
            // it fails the unpacking.
            if (read != ARCHIVE_OK)
                return errorOf(reader.get(), "cannot read " + name);
            if (!writeBlock(file.get(), block, size, offset))
                return systemError("cannot write " + name);
            end = std::max<std::int64_t>(end, offset + la_int64_t(size));
            if (!flush.dataWritten(size))
                return systemError("cannot write " + name);
            written += std::uint64_t(size);
            report(std::min(100.0, double(written) * 100.0 / total));
        }
        // A file that ends in a hole still gets its full length.
        if (archive_entry_size_is_set(entry) && archive_entry_size(entry) > end
            && ::ftruncate(file.get(), off_t(archive_entry_size(entry))) != 0)
            return systemError("cannot write " + name);
        if (time >= 0) {
            const struct timespec times[2] = {{time_t(time), 0}, {time_t(time), 0}};
            ::futimens(file.get(), times);
        }
        if (!flush.fileFinished())
            return systemError("cannot write " + name);
        if (!file.close())
            return systemError("cannot write " + name);
    }
    if (status != ARCHIVE_EOF)
        return errorOf(reader.get(), "unreadable archive");
    for (auto it = folderTimes.rbegin(); it != folderTimes.rend(); ++it)
        folder.setTime(it->first, it->second);
    // A finished copy must really be on the stick before we say so.
    if (cancelled.load())
        return "Unzip was cancelled";
    if (!flush.finish(writtenPaths))
        return systemError("cannot flush " + targetPath + " to the device");
    if (cancelled.load())
        return "Unzip was cancelled";
    if (!folder.isStillThere())
        return removed;
    report(100.0);
    return "Unzip successful";
}

// Reads one unpacked file back past the memory cache; empty when its size and
// CRC-32 are the archive's.
std::string readBack(TargetFolder &folder, const DirectoryEntry &entry, std::vector<unsigned char> &block,
                     const std::function<void(std::uint64_t)> &onRead)
{
    if (!folder.isStillThere())
        return "Error: the stick is no longer mounted at " + folder.path();
    File file(folder.openFile(entry.name));
    if (file.get() < 0)
        return "Mismatch: " + entry.name + " cannot be opened: " + std::strerror(errno);
    DeviceFlush::forgetCached(file.get());
    std::uint64_t length = 0;
    std::uint32_t crc = 0;
    for (;;) {
        if (cancelled.load())
            return "Check was cancelled";
        const ssize_t read = ::read(file.get(), block.data(), block.size());
        if (read < 0) {
            if (errno == EINTR)
                continue;
            return "Mismatch: " + entry.name + " cannot be read: " + std::strerror(errno);
        }
        if (read == 0)
            break;
        crc = blockCrc(crc, block.data(), std::size_t(read));
        length += std::uint64_t(read);
        if (length > entry.size)
            break;
        onRead(std::uint64_t(read));
    }
    if (length != entry.size)
        return "Mismatch: " + entry.name + " has " + std::to_string(length) + " bytes instead of "
             + std::to_string(entry.size);
    if (crc != entry.crc)
        return "Mismatch: " + entry.name + " does not hold the bytes written";
    return {};
}

// Reads every file of the archive back from below the target, past the
// memory cache, and compares its size and CRC-32 with the archive's directory.
// Two readers take the files in turn: two streams keep the device's queue
// fuller than one. Each file taken is finished, so the answer is the first
// failing file in the directory's order.
std::string check(const char *source, const char *target, unzipper_progress_callback progress, std::uint32_t bufferSize)
{
    if (!source || !target)
        return "Error: missing source or target";
    std::string error;
    const std::unique_ptr<TargetFolder> opened = openTarget(target, error);
    if (!opened)
        return error;
    TargetFolder &folder = *opened;
    const ZipDirectory directory = readZipDirectory(source);
    if (!directory.error.empty())
        return "Error: " + directory.error;
    std::vector<const DirectoryEntry *> files;
    std::uint64_t total = 0;
    for (const auto &entry : directory.entries) {
        if (!entry.folder) {
            files.push_back(&entry);
            total += entry.size;
        }
    }
    Progress report(progress);
    report(0.0);
    // The callback is the calling thread's: the other reader only counts its
    // bytes, and the caller reports them, also while it waits for that reader.
    std::atomic<std::uint64_t> done{0};
    const auto percent = [&] {
        // 100 is said only with the verdict.
        return std::min(99.9, double(done.load()) * 100.0 / double(total > 0 ? total : 1));
    };
    const std::thread::id caller = std::this_thread::get_id();
    const auto onRead = [&](std::uint64_t bytes) {
        done += bytes;
        if (std::this_thread::get_id() == caller)
            report(percent());
    };
    std::vector<std::string> answers(files.size());
    std::atomic<std::size_t> next{0};
    std::atomic<bool> stop{false};
    const auto reader = [&] {
        const ThreadUtf8Locale utf8;
        std::vector<unsigned char> block(bufferSize > 0 ? bufferSize : 1024 * 1024);
        for (std::size_t i; !stop.load() && (i = next.fetch_add(1)) < files.size();) {
            answers[i] = cancelled.load() ? "Check was cancelled" : readBack(folder, *files[i], block, onRead);
            if (!answers[i].empty())
                stop.store(true);
        }
    };
    std::mutex waiting;
    std::condition_variable ended;
    bool secondEnded = false;
    std::jthread second([&] {
        reader();
        const std::lock_guard lock(waiting);
        secondEnded = true;
        ended.notify_one();
    });
    reader();
    {
        std::unique_lock lock(waiting);
        while (!ended.wait_for(lock, std::chrono::milliseconds(100), [&] { return secondEnded; }))
            report(percent());
    }
    second.join();
    for (const auto &answer : answers) {
        if (!answer.empty())
            return answer;
    }
    report(100.0);
    return "Check successful";
}

} // namespace

UNZIPPER_EXPORT const char *check_unpacked(const char *source, const char *target, unzipper_progress_callback progress,
                                           std::uint32_t bufferSize)
{
    const ThreadUtf8Locale utf8;
    try {
        checkAnswer = check(source, target, progress, bufferSize);
    } catch (const std::exception &e) {
        checkAnswer = std::string("Error: ") + e.what();
    }
    return checkAnswer.c_str();
}

UNZIPPER_EXPORT const char *unzip_file_async(const char *source, const char *target,
                                             unzipper_progress_callback progress, std::uint32_t bufferSize)
{
    const ThreadUtf8Locale utf8;
    try {
        unzipAnswer = unzip(source, target, progress, bufferSize);
    } catch (const std::exception &e) {
        unzipAnswer = std::string("Error: ") + e.what();
    }
    return unzipAnswer.c_str();
}

UNZIPPER_EXPORT void set_cancelled(bool value)
{
    cancelled.store(value);
}

UNZIPPER_EXPORT std::uint64_t get_total_size(const char *source)
{
    const ThreadUtf8Locale utf8;
    return source ? list(source).totalSize : 0;
}

UNZIPPER_EXPORT const char *get_files_names(const char *source)
{
    namesAnswer.clear();
    if (!source)
        return namesAnswer.c_str();
    const ThreadUtf8Locale utf8;
    const Listing listing = list(source);
    for (std::size_t i = 0; i < listing.names.size(); ++i) {
        if (i > 0)
            namesAnswer += "\n";
        namesAnswer += listing.names[i];
    }
    return namesAnswer.c_str();
}

UNZIPPER_EXPORT const char *get_entries(const char *source)
{
    entriesAnswer.clear();
    if (!source)
        return entriesAnswer.c_str();
    const ThreadUtf8Locale utf8;
    const Listing listing = list(source);
    for (const auto &entry : listing.entries) {
        if (!entriesAnswer.empty())
            entriesAnswer += "\n";
        entriesAnswer += (entry.folder ? "D " : "F ") + std::to_string(entry.size) + " " + entry.name;
    }
    return entriesAnswer.c_str();
}
