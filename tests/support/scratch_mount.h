#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <unistd.h>

// A small file system mounted for one test: a tmpfs, or an exFAT image on a
// loop device mounted through FUSE, as a stick is. Needs root (and for exFAT
// /dev/fuse and exfat-fuse); otherwise `skipReason()` says what is missing.
class ScratchMount
{
public:
    enum class Kind { tmpfs, exfat };

    ScratchMount(Kind kind, qint64 bytes, const QString &label = QStringLiteral("MAPSTICK"))
    {
        if (!prepare())
            return;
        if (kind == Kind::tmpfs) {
            if (!run(QStringLiteral("mount"),
                     {"-t", "tmpfs", "-o", QStringLiteral("size=%1").arg(bytes), "tmpfs", _mount}))
                _skip = QStringLiteral("tmpfs cannot be mounted here");
            else
                _mounted = true;
            return;
        }
        _image = _dir.filePath(QStringLiteral("stick.img"));
        if (!run(QStringLiteral("truncate"), {"-s", QString::number(bytes), _image})
            || !run(QStringLiteral("/usr/sbin/mkfs.exfat"), {"-L", label, _image})) {
            _skip = QStringLiteral("cannot format an exFAT image");
            return;
        }
        attach();
    }

    // An exFAT image made earlier (a snapshot), attached and mounted.
    explicit ScratchMount(const QString &image)
    {
        if (!prepare())
            return;
        _image = image;
        attach();
    }

    ~ScratchMount()
    {
        if (!unmount()) // still busy: detached, so the loop device can go
            run(QStringLiteral("umount"), {QStringLiteral("-l"), _mount});
        if (!_device.isEmpty())
            run(QStringLiteral("losetup"), {"-d", _device});
    }

    ScratchMount(const ScratchMount &) = delete;
    ScratchMount &operator=(const ScratchMount &) = delete;

    bool isMounted() const { return _mounted; }
    const QString &skipReason() const { return _skip; }
    const QString &path() const { return _mount; }
    const QString &device() const { return _device; }

    // What the stick holds at this moment, as if it were pulled out now: the
    // loop device writes straight to its image, so a copy of the image has
    // exactly what reached the device (exFAT only).
    QString snapshot() const
    {
        const QString copy = _dir.filePath(QStringLiteral("snapshot.img"));
        QFile::remove(copy);
        return run(QStringLiteral("cp"), {QStringLiteral("--sparse=always"), _image, copy}) ? copy : QString();
    }

    // fsck.exfat finds nothing to mend in an image (a snapshot).
    static bool isConsistent(const QString &image)
    {
        return run(QStringLiteral("/usr/sbin/fsck.exfat"), {QStringLiteral("-n"), image});
    }

    // False when the file system is busy (a file left open on it).
    bool unmount()
    {
        if (_mounted && run(QStringLiteral("umount"), {_mount}))
            _mounted = false;
        return !_mounted;
    }

    // Moves the mount to another mount point: a stick put in where another was.
    bool moveTo(const QString &mountPoint)
    {
        if (!_mounted || !run(QStringLiteral("mount"), {QStringLiteral("--move"), _mount, mountPoint}))
            return false;
        _mount = mountPoint;
        return true;
    }

    // Mounts again with other options ("ro"); exFAT only.
    bool remount(const QStringList &options)
    {
        if (!unmount())
            return false;
        QStringList arguments;
        if (!options.isEmpty())
            arguments << QStringLiteral("-o") << options.join(QLatin1Char(','));
        _mounted = run(exfatFuse(), arguments << _device << _mount);
        return _mounted;
    }

    static bool run(const QString &program, const QStringList &arguments, QString *output = nullptr)
    {
        QProcess process;
        process.start(program, arguments);
        if (!process.waitForFinished(30000))
            return false;
        if (output)
            *output = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
        return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }

private:
    static QString exfatFuse()
    {
        return QStandardPaths::findExecutable(QStringLiteral("mount.exfat-fuse"), {"/usr/sbin", "/sbin"});
    }

    bool prepare()
    {
        _mount = _dir.filePath(QStringLiteral("mnt"));
        QDir().mkpath(_mount);
        if (::geteuid() != 0)
            _skip = QStringLiteral("needs root to mount a file system");
        return _skip.isEmpty();
    }

    // Direct I/O: what the device takes goes to the image file at once, not
    // into a second cache.
    void attach()
    {
        if (exfatFuse().isEmpty() || !QFile::exists(QStringLiteral("/dev/fuse"))) {
            _skip = QStringLiteral("needs /dev/fuse and exfat-fuse");
            return;
        }
        if (!run(QStringLiteral("losetup"), {"--find", "--show", "--direct-io=on", _image}, &_device)) {
            _skip = QStringLiteral("no loop device available here");
            return;
        }
        if (!remount({}))
            _skip = QStringLiteral("FUSE mounts are not possible here");
    }

    QTemporaryDir _dir;
    QString _mount;
    QString _image;
    QString _device;
    QString _skip;
    bool _mounted = false;
};
