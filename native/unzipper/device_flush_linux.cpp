#include "device_flush.h"

#include <cerrno>
#include <deque>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace {

// Write-back is started for each 8 MiB of a file as soon as it is written,
// and the writer waits for the oldest piece once more than 64 MiB (or 256
// pieces, each holding its file open) are on their way: the progress then
// follows the device, a cancel waits for at most 64 MiB, and the flush at the
// end is short. Measured with 2 GiB of 64 stored files onto ext4 on this
// project's 2-core machines (others compiling), flush included, six runs in
// turns, median (best): the former fsync of each file at the end 3.44 s
// (3.05), write-behind 2.47 s (1.98), one syncfs at the end 2.53 s (1.93),
// bsdtar with a syncfs after it 3.92 s (3.40). Up to 1 GiB on their way was
// no faster (eight runs: 64 MiB 1.60 s, 256 MiB 1.61 s, 1 GiB 1.79 s).
constexpr off_t kPiece = 8 * 1024 * 1024;
constexpr off_t kOnTheirWay = 64 * 1024 * 1024;
constexpr std::size_t kPiecesOnTheirWay = 256;

class Descriptor
{
public:
    explicit Descriptor(int fd) : _fd(fd) {}
    ~Descriptor()
    {
        if (_fd >= 0)
            ::close(_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return _fd; }

private:
    int _fd;
};

bool isFuse(int folder)
{
    struct statfs info
    {};
    return ::fstatfs(folder, &info) == 0 && info.f_type == FUSE_SUPER_MAGIC;
}

} // namespace

struct DeviceFlush::State
{
    struct Piece
    {
        std::shared_ptr<Descriptor> file;
        off_t offset;
        off_t length;
    };

    int target = -1;
    // FUSE writes go through the daemon to the device: there is no page
    // cache of the file's own to push.
    bool fuse = false;
    std::shared_ptr<Descriptor> lastFile; // for the daemon's flush under FUSE
    std::shared_ptr<Descriptor> file;     // the file being written, for write-back
    off_t length = 0;                     // of that file, written so far
    off_t handedOver = 0;                 // of that file, write-back started
    std::deque<Piece> onTheirWay;
    off_t bytesOnTheirWay = 0;

    bool handOver(off_t size)
    {
        if (size <= 0)
            return true;
        if (!file || file->get() < 0) { // left to the flush at the end
            handedOver += size;
            return true;
        }
        if (::sync_file_range(file->get(), handedOver, size, SYNC_FILE_RANGE_WRITE) != 0)
            return false;
        onTheirWay.push_back({file, handedOver, size});
        bytesOnTheirWay += size;
        handedOver += size;
        while (bytesOnTheirWay > kOnTheirWay || onTheirWay.size() > kPiecesOnTheirWay)
            if (!waitForOldest())
                return false;
        return true;
    }

    bool waitForOldest()
    {
        const Piece piece = onTheirWay.front();
        onTheirWay.pop_front();
        bytesOnTheirWay -= piece.length;
        return ::sync_file_range(piece.file->get(), piece.offset, piece.length,
                                 SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER)
            == 0;
    }
};

void DeviceFlush::forgetCached(int file)
{
    ::posix_fadvise(file, 0, 0, POSIX_FADV_DONTNEED);
}

DeviceFlush::DeviceFlush(int targetFolder) : _state(std::make_unique<State>())
{
    _state->target = targetFolder;
    _state->fuse = isFuse(targetFolder);
}

DeviceFlush::~DeviceFlush() = default;

void DeviceFlush::fileStarted(int file)
{
    State &s = *_state;
    s.length = s.handedOver = 0;
    auto copy = std::make_shared<Descriptor>(::fcntl(file, F_DUPFD_CLOEXEC, 0));
    if (s.fuse)
        s.lastFile = std::move(copy);
    else
        s.file = std::move(copy);
}

bool DeviceFlush::dataWritten(std::uint64_t bytes)
{
    State &s = *_state;
    s.length += off_t(bytes);
    while (s.length - s.handedOver >= kPiece)
        if (!s.handOver(kPiece))
            return false;
    return true;
}

bool DeviceFlush::fileFinished()
{
    State &s = *_state;
    const bool handedOver = s.handOver(s.length - s.handedOver);
    s.file.reset(); // closed once its last piece is on the device
    return handedOver;
}

bool DeviceFlush::finish(const std::vector<std::string> &)
{
    State &s = *_state;
    while (!s.onTheirWay.empty())
        if (!s.waitForOldest())
            return false;
    // One flush of the whole file system: the remaining data, every folder
    // entry and the device's own cache (reports write-back errors since Linux 5.8).
    if (::syncfs(s.target) != 0)
        return false;
    if (!s.fuse)
        return true;
    // Under FUSE syncfs flushes the device but cannot reach what the daemon
    // still holds. The ones sticks use (exfat-fuse, ntfs-3g) write each file
    // out when it is closed and the rest of their tables on any fsync.
    // Measured with 16384 files of 64 KiB onto exFAT: an fsync of each file
    // 48-80 s, these two 9-14 s.
    return ::fsync(s.target) == 0 && (!s.lastFile || ::fsync(s.lastFile->get()) == 0);
}
