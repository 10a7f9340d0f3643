/*
 * Sets the permissions on the last folder alone; parents created on the way keep their defaults.
 */
#include "utils/owner_only_folder.h"

#include <QDir>
#include <QFile>

bool makeOwnerOnlyFolder(const QString &path)
{
    return QDir().mkpath(path)
        && QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}
