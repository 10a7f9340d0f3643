/*
 * Reads a stick's identity with stat and statfs. An empty path, a failed call or a path that is
 * not a directory gives no identity.
 */
#include "data/stick_identity.h"

#include <QFile>

#include <sys/mount.h>
#include <sys/stat.h>

std::optional<StickIdentity> StickIdentity::read(const QString &mountPoint)
{
    struct stat info
    {};
    struct statfs volume
    {};
    const QByteArray path = QFile::encodeName(mountPoint);
    if (mountPoint.isEmpty() || ::stat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode)
        || ::statfs(path.constData(), &volume) != 0)
        return std::nullopt;
    StickIdentity identity;
    identity.device = quint64(info.st_dev);
    identity.source = QString::fromUtf8(volume.f_mntfromname);
    // Joins both halves of the file system id: 5 and 17 give "5-17".
    identity.volumeId = QStringLiteral("%1-%2").arg(volume.f_fsid.val[0]).arg(volume.f_fsid.val[1]);
    return identity;
}
