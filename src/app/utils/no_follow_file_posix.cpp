/*
 * Does its file work through descriptors, so that each step acts on what was already opened rather
 * than on a full path resolved anew. Writing opens the root, walks down one folder at a time from
 * the descriptor above, writes and flushes the file, then compares a second read with the content;
 * its failures are thrown. Appending opens a single file, checks and adjusts it through its
 * descriptor and hands that to the caller's QFile; its failures come back as text.
 */
#include "utils/no_follow_file.h"

#include "exceptions/app_exception.h"
#include "exceptions/stick_data_exception.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <utility>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Owns one file descriptor and closes it on every way out, exceptions included; a negative number
// means there is nothing to close.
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
    // Swaps, so the descriptor held before is closed when the moved-from object goes out of scope.
    Descriptor &operator=(Descriptor &&other) noexcept
    {
        std::swap(_fd, other._fd);
        return *this;
    }
    int get() const { return _fd; }
    // Gives up ownership without closing: the destructor then finds -1.
    int release() { return std::exchange(_fd, -1); }

private:
    int _fd;
};

// Translates flag by flag because the two sets use different values: ReadOwner and WriteOwner give
// 0400 | 0200 = 0600. Flags outside the table, such as ReadUser, add nothing.
mode_t modeOf(QFileDevice::Permissions permissions)
{
    const std::pair<QFileDevice::Permission, mode_t> bits[] =
        {{QFileDevice::ReadOwner, S_IRUSR}, {QFileDevice::WriteOwner, S_IWUSR}, {QFileDevice::ExeOwner, S_IXUSR},
         {QFileDevice::ReadGroup, S_IRGRP}, {QFileDevice::WriteGroup, S_IWGRP}, {QFileDevice::ExeGroup, S_IXGRP},
         {QFileDevice::ReadOther, S_IROTH}, {QFileDevice::WriteOther, S_IWOTH}, {QFileDevice::ExeOther, S_IXOTH}};
    mode_t mode = 0;
    for (const auto &[permission, bit] : bits)
        if (permissions.testFlag(permission))
            mode |= bit;
    return mode;
}

[[noreturn]] void fail(const QString &what, const QString &name)
{
    // Taken first, because the string work below may change errno.
    const int error = errno;
    const QString reason = error == ELOOP || error == ENOTDIR ? QStringLiteral("a link or not a folder")
                                                              : QString::fromLocal8Bit(std::strerror(error));
    throw AppException(what + name + QStringLiteral(": ") + reason);
}

// Reads the file just written from the device rather than from the cached
// pages and compares it with what was written.
void readBack(int folder, const QString &fileName, const QByteArray &content)
{
    Descriptor file(::openat(folder, QFile::encodeName(fileName).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (file.get() < 0)
        fail(QStringLiteral("Cannot read the file back "), fileName);
#ifdef POSIX_FADV_DONTNEED
    ::posix_fadvise(file.get(), 0, 0, POSIX_FADV_DONTNEED);
#elif defined(F_NOCACHE)
    ::fcntl(file.get(), F_NOCACHE, 1);
#endif
    QByteArray found(content.size() + 1, Qt::Uninitialized); // one more: a longer file shows
    qsizetype done = 0;
    // For 10 bytes written, up to 11 are asked for: an 11th reveals a longer file and an early end
    // leaves fewer, so the comparison fails either way.
    while (done < found.size()) {
        const ssize_t read = ::read(file.get(), found.data() + done, size_t(found.size() - done));
        if (read < 0 && errno == EINTR)
            continue;
        if (read < 0)
            throw StickDataException(QStringLiteral("Cannot read the file back ") + fileName + QStringLiteral(": ")
                                     + QString::fromLocal8Bit(std::strerror(errno)));
        if (read == 0)
            break;
        done += read;
    }
    found.truncate(done);
    if (found != content)
        throw StickDataException(QStringLiteral("The file read back differs from the one written: ") + fileName);
}

} // namespace

void writeFileWithoutFollowingLinks(const QString &root, const QStringList &folders, const QString &fileName,
                                    const QByteArray &content)
{
    // The root itself may be a link; O_NOFOLLOW is used for the names below it.
    Descriptor folder(::open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0)
        fail(QStringLiteral("Cannot open "), root);
    for (const auto &name : folders) {
        const QByteArray encoded = QFile::encodeName(name);
        // Any existing name passes here; the open that follows refuses it unless it is a real
        // folder.
        if (::mkdirat(folder.get(), encoded.constData(), 0755) != 0 && errno != EEXIST)
            fail(QStringLiteral("Cannot create the folder "), name);
        Descriptor next(::openat(folder.get(), encoded.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (next.get() < 0)
            fail(QStringLiteral("Cannot open the folder "), name);
        // From here on, names are looked up inside this folder, and the one above is closed with
        // the end of the pass.
        folder = std::move(next);
    }
    Descriptor file(::openat(folder.get(), QFile::encodeName(fileName).constData(),
                             O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (file.get() < 0)
        fail(QStringLiteral("Cannot open the file "), fileName);
    // write() may take only part of the bytes, so each pass goes on where the last one stopped.
    // Empty content skips the loop and leaves an empty file.
    for (qsizetype done = 0; done < content.size();) {
        const ssize_t written = ::write(file.get(), content.constData() + done, size_t(content.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            fail(QStringLiteral("Cannot write the file "), fileName);
        done += written;
    }
    // The stick is pulled out next: the file and its folder entry must be on it.
    if (::fsync(file.get()) != 0)
        fail(QStringLiteral("Cannot write the file "), fileName);
    ::fsync(folder.get());
    readBack(folder.get(), fileName, content);
}

bool openForAppendWithoutFollowingLinks(QFile &file, const QString &path, QFileDevice::Permissions permissions,
                                        QString *error)
{
    const mode_t mode = modeOf(permissions);
    // Non-blocking: a pipe at the name must not hold the open up.
    Descriptor fd(::open(QFile::encodeName(path).constData(),
                         O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, mode));
    if (fd.get() < 0) {
        *error = errno == ELOOP ? QStringLiteral("a link: ") + path
                                : QString::fromLocal8Bit(std::strerror(errno)) + QStringLiteral(": ") + path;
        return false;
    }
    struct stat info
    {};
    // Asked of the open descriptor, so the answer holds for the very file to be written, whatever
    // happens to its name meanwhile.
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        *error = QStringLiteral("not a regular file: ") + path;
        return false;
    }
    ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
    // The umask may have narrowed a new file's mode, and an older file may have another: one at
    // 0644 is changed here when 0600 is wanted. The mask 07777 leaves out the file type bits.
    if ((info.st_mode & 07777) != mode && ::fchmod(fd.get(), mode) != 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno)) + QStringLiteral(": ") + path;
        return false;
    }
    // If this fails, fd still owns the descriptor and closes it on return.
    if (!file.open(fd.get(), QIODevice::WriteOnly | QIODevice::Append, QFileDevice::AutoCloseHandle)) {
        *error = file.errorString();
        return false;
    }
    fd.release(); // the file closes it
    return true;
}
