/*
 * Finds the device number behind a path with stat, then reads that device's sector count from
 * sysfs.
 */
#include "data/mounted_device_size.h"

#include <QFile>

#include <sys/stat.h>
#include <sys/sysmacros.h>

std::optional<qint64> mountedDeviceSize(const QString &mountPoint)
{
    struct stat info
    {};
    if (mountPoint.isEmpty() || ::stat(QFile::encodeName(mountPoint).constData(), &info) != 0)
        return std::nullopt;
    // The kernel counts a block device's size in 512-byte sectors.
    QFile size(QStringLiteral("/sys/dev/block/%1:%2/size").arg(major(info.st_dev)).arg(minor(info.st_dev)));
    // A file system without a block device has no such entry, so opening fails.
    if (!size.open(QIODevice::ReadOnly))
        return std::nullopt;
    bool number = false;
    const qint64 sectors = size.readAll().trimmed().toLongLong(&number);
    if (!number || sectors <= 0)
        return std::nullopt;
    // For example, 2048 sectors give 1048576 bytes.
    return sectors * 512;
}
