#include "unzipper.h"

#include "entry_path.h"
#include "device_flush.h"
#include "real_folder.h"
#include "thread_utf8_locale.h"

#include <archive.h>
#include <archive_entry.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

std::atomic<bool> cancelled{false};
thread_local std::string unzipAnswer;
thread_local std::string namesAnswer;

using Reader = std::unique_ptr<archive, decltype(&archive_read_free)>;
using Writer = std::unique_ptr<archive, decltype(&archive_write_free)>;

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

std::string flushError(const std::string &what)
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
        if (listing.firstLink.empty() && isLink(entry))
            listing.firstLink = listing.names.back();
        if (archive_entry_size_is_set(entry) && archive_entry_size(entry) > 0)
            listing.totalSize += std::uint64_t(archive_entry_size(entry));
        archive_read_data_skip(reader.get());
    }
    if (status != ARCHIVE_EOF)
        listing.error = errorOf(reader.get(), "unreadable archive");
    return listing;
}

std::string unzip(const char *source, const char *target, unzipper_progress_callback progress, std::uint32_t bufferSize)
{
    if (!source || !target)
        return "Error: missing source or target";
    // The way to the stick is the system's (a mount point may be reached
    // through a link); only links below it are refused.
    const std::string targetFolder = realFolder(target);
    if (targetFolder.empty())
        return std::string("Error: cannot open the target folder ") + target + ": " + std::strerror(errno);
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

    // The archive is read in blocks of the size passed (1 MiB).
    Reader reader = openArchive(source, bufferSize > 0 ? bufferSize : 1024 * 1024);
    if (!reader)
        return std::string("Error: cannot open archive ") + source;
    Writer writer(archive_write_disk_new(), &archive_write_free);
    // Entry names were checked above and are placed below the target here, so
    // the written paths are absolute by design; ".." and paths through links
    // already on the disk are still refused.
    archive_write_disk_set_options(writer.get(), ARCHIVE_EXTRACT_TIME | ARCHIVE_EXTRACT_SECURE_SYMLINKS
                                                     | ARCHIVE_EXTRACT_SECURE_NODOTDOT);

    const double total = listing.totalSize > 0 ? double(listing.totalSize) : 1.0;
    std::uint64_t written = 0;
    double lastPercent = -1.0;
    auto report = [&](double percent) {
        if (progress && percent != lastPercent) {
            lastPercent = percent;
            progress(percent);
        }
    };
    report(0.0);

    DeviceFlush flush(targetFolder);
    std::vector<std::string> writtenPaths;
    archive_entry *entry = nullptr;
    int status;
    while ((status = archive_read_next_header(reader.get(), &entry)) == ARCHIVE_OK) {
        if (cancelled.load())
            return "Unzip was cancelled";
        const char *utf8Name = archive_entry_pathname_utf8(entry);
        if (!utf8Name)
            return "Error: an entry name is not UTF-8 text";
        const std::string name = utf8Name;
        if (isLink(entry))
            return "Error: link in archive: " + name;
        const std::string path = targetFolder + "/" + name;
        archive_entry_update_pathname_utf8(entry, path.c_str());
        // Without a size libarchive does not pad a file that ends early (a
        // failed write, a cancel) to its full length when closing it; on exFAT
        // that padding fails on a full stick and leaves the file open.
        archive_entry_unset_size(entry);
        if (archive_entry_filetype(entry) == AE_IFREG || archive_entry_filetype(entry) == AE_IFDIR)
            writtenPaths.push_back(path);
        if (archive_write_header(writer.get(), entry) != ARCHIVE_OK)
            return errorOf(writer.get(), "cannot create");
        const bool file = archive_entry_filetype(entry) == AE_IFREG;
        if (file)
            flush.fileStarted(path);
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
            // libarchive answers a CRC or size mismatch, and a failed write,
            // with a warning: for us any of them fails the unpacking.
            if (read != ARCHIVE_OK)
                return errorOf(reader.get(), "cannot read " + name);
            if (archive_write_data_block(writer.get(), block, size, offset) != ARCHIVE_OK)
                return errorOf(writer.get(), "cannot write " + name);
            if (file && !flush.dataWritten(size))
                return flushError("cannot write " + name);
            written += std::uint64_t(size);
            report(std::min(100.0, double(written) * 100.0 / total));
        }
        if (archive_write_finish_entry(writer.get()) != ARCHIVE_OK)
            return errorOf(writer.get(), "cannot finish");
        if (file && !flush.fileFinished())
            return flushError("cannot write " + name);
    }
    if (status != ARCHIVE_EOF)
        return errorOf(reader.get(), "unreadable archive");
    if (archive_write_close(writer.get()) != ARCHIVE_OK)
        return errorOf(writer.get(), "cannot finish");
    // A finished copy must really be on the stick before we say so.
    if (cancelled.load())
        return "Unzip was cancelled";
    if (!flush.finish(writtenPaths))
        return flushError("cannot flush " + targetFolder + " to the device");
    if (cancelled.load())
        return "Unzip was cancelled";
    report(100.0);
    return "Unzip successful";
}

} // namespace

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
