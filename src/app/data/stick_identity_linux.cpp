/*
 * Reads a stick's identity from its mount directory: stat gives the device number, the mount table
 * gives the source for that number, and udev's links or libblkid give the identifier for that
 * source. A source or identifier that cannot be found stays empty and does not fail the read.
 */
#include "data/stick_identity.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <blkid/blkid.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

// The mount table escapes blanks and backslashes as octal.
QString unescaped(const QByteArray &field)
{
    QByteArray out;
    for (qsizetype i = 0; i < field.size(); ++i) {
        // Three digits must follow the backslash: "\040" becomes one blank, i moves on by 3 and
        // the loop's own step does the rest. Anything that is not octal is copied unchanged.
        if (field[i] == '\\' && i + 3 < field.size()) {
            bool number = false;
            const int value = field.mid(i + 1, 3).toInt(&number, 8);
            if (number) {
                out += char(value);
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return QString::fromUtf8(out);
}

// What is mounted as that device number, from the process's mount table.
QString sourceOf(dev_t device)
{
    QFile table(QStringLiteral("/proc/self/mountinfo"));
    if (!table.open(QIODevice::ReadOnly))
        return {};
    // The third field of a mountinfo line is the device as major:minor, such as "8:17".
    const QByteArray wanted = QByteArray::number(major(device)) + ':' + QByteArray::number(minor(device));
    for (const QByteArray &line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        // A varying number of optional fields comes before the lone "-", so the source is counted
        // from there: the file system type is at +1, the source at +2.
        const qsizetype separator = fields.indexOf("-");
        if (fields.size() > 2 && fields[2] == wanted && separator > 0 && separator + 2 < fields.size())
            return unescaped(fields[separator + 2]);
    }
    return {};
}

// From udev's links where it runs, else from the device (needs read access).
QString volumeIdOf(const QString &source)
{
    if (!source.startsWith(QLatin1String("/dev/")))
        return {};
    // Resolves symbolic links so that both sides of the comparison below are real device nodes.
    // The result is empty for a path that does not exist, and a dangling link would match that,
    // hence the isEmpty check.
    const QString device = QFileInfo(source).canonicalFilePath();
    const QDir links(QStringLiteral("/dev/disk/by-uuid"));
    // QDir::System is needed because the links lead to device nodes, not regular files. The name
    // of the matching link is the UUID.
    for (const QFileInfo &link : links.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot))
        if (!device.isEmpty() && link.canonicalFilePath() == device)
            return link.fileName();
    QString id;
    if (blkid_probe probe = blkid_new_probe_from_filename(QFile::encodeName(source).constData())) {
        blkid_probe_enable_superblocks(probe, 1);
        blkid_probe_set_superblocks_flags(probe, BLKID_SUBLKS_UUID);
        const char *value = nullptr;
        // Only 0 means one clear result; nothing found, an ambiguous result and an error all leave
        // the id empty. The probe owns the value, so it is copied before the probe is freed.
        if (blkid_do_safeprobe(probe) == 0 && blkid_probe_lookup_value(probe, "UUID", &value, nullptr) == 0 && value)
            id = QString::fromUtf8(value);
        blkid_free_probe(probe);
    }
    return id;
}

} // namespace

std::optional<StickIdentity> StickIdentity::read(const QString &mountPoint)
{
    struct stat info
    {};
    if (mountPoint.isEmpty() || ::stat(QFile::encodeName(mountPoint).constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return std::nullopt;
    StickIdentity identity;
    identity.device = quint64(info.st_dev);
    identity.source = sourceOf(info.st_dev);
    identity.volumeId = volumeIdOf(identity.source);
    return identity;
}
