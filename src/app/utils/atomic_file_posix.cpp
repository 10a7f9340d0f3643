/*
 * Forces file bytes and folder entries to the device with fsync; failures come back as false, not
 * as exceptions.
 */
#include "utils/atomic_file.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

bool syncToDevice(int fileDescriptor)
{
    return fileDescriptor >= 0 && ::fsync(fileDescriptor) == 0;
}

bool syncFolder(const QString &folder)
{
    // O_DIRECTORY makes open fail for anything but a folder.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}
