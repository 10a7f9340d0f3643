#include "utils/no_follow_file.h"

#include "exceptions/app_exception.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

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
    Descriptor &operator=(Descriptor &&other) noexcept
    {
        std::swap(_fd, other._fd);
        return *this;
    }
    int get() const { return _fd; }

private:
    int _fd;
};

[[noreturn]] void fail(const QString &what, const QString &name)
{
    const int error = errno;
    const QString reason = error == ELOOP || error == ENOTDIR ? QStringLiteral("a link or not a folder")
                                                              : QString::fromLocal8Bit(std::strerror(error));
    throw AppException(what + name + QStringLiteral(": ") + reason);
}

} // namespace

void writeFileWithoutFollowingLinks(const QString &root, const QStringList &folders, const QString &fileName,
                                    const QByteArray &content)
{
    Descriptor folder(::open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0)
        fail(QStringLiteral("Cannot open "), root);
    for (const auto &name : folders) {
        const QByteArray encoded = QFile::encodeName(name);
        if (::mkdirat(folder.get(), encoded.constData(), 0755) != 0 && errno != EEXIST)
            fail(QStringLiteral("Cannot create the folder "), name);
        Descriptor next(::openat(folder.get(), encoded.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (next.get() < 0)
            fail(QStringLiteral("Cannot open the folder "), name);
        folder = std::move(next);
    }
    Descriptor file(::openat(folder.get(), QFile::encodeName(fileName).constData(),
                             O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (file.get() < 0)
        fail(QStringLiteral("Cannot open the file "), fileName);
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
}
