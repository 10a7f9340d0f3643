#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <unistd.h>

// A faulty or counterfeit stick mounted for one test: a folder passed through
// FUSE by faulty_stick (built beside the test programs) that claims a
// capacity, keeps only the first bytes written, turns a byte of a named
// file when it is read and reads slowly; optionally on a loop device smaller than it claims. Needs root and /dev/fuse;
// otherwise `skipReason()` says what is missing.
class FaultyStickMount
{
public:
    struct Options
    {
        qint64 capacity = 0; // what statfs claims; 0: the backing folder's own
        qint64 keep = -1;    // bytes stored before writes are dropped; -1: all
        QString flipName;    // files of this name read back with one byte inverted
        qint64 flipOffset = 0;
        int slowReads = 0; // milliseconds every read takes longer
        // > 0: mounted as a file system on a block device (fuseblk), a loop
        // device of this many bytes, as a stick's file system would be.
        qint64 deviceSize = 0;
    };

    explicit FaultyStickMount(const Options &options)
    {
        _backing = _dir.filePath(QStringLiteral("backing"));
        _mount = _dir.filePath(QStringLiteral("mnt"));
        QDir().mkpath(_backing);
        QDir().mkpath(_mount);
        const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/faulty_stick");
        if (::geteuid() != 0)
            _skip = QStringLiteral("needs root to mount a file system");
        else if (!QFile::exists(QStringLiteral("/dev/fuse")))
            _skip = QStringLiteral("needs /dev/fuse");
        else if (!QFileInfo(program).isExecutable())
            _skip = QStringLiteral("faulty_stick is not built (needs libfuse3)");
        if (!_skip.isEmpty())
            return;

        QStringList arguments;
        if (options.capacity > 0)
            arguments << QStringLiteral("--capacity=%1").arg(options.capacity);
        if (options.keep >= 0)
            arguments << QStringLiteral("--keep=%1").arg(options.keep);
        if (!options.flipName.isEmpty())
            arguments << QStringLiteral("--flip=%1:%2").arg(options.flipName).arg(options.flipOffset);
        if (options.slowReads > 0)
            arguments << QStringLiteral("--slow-reads=%1").arg(options.slowReads);
        if (options.deviceSize > 0) {
            const QString image = _dir.filePath(QStringLiteral("device.img"));
            QFile file(image);
            QProcess losetup;
            if (file.open(QIODevice::WriteOnly))
                file.resize(options.deviceSize);
            losetup.start(QStringLiteral("losetup"), {QStringLiteral("-f"), QStringLiteral("--show"), image});
            losetup.waitForFinished(30000);
            _loop = QString::fromLocal8Bit(losetup.readAllStandardOutput()).trimmed();
            if (!_loop.startsWith(QLatin1String("/dev/"))) {
                _skip = QStringLiteral("no loop device: ") + QString::fromLocal8Bit(losetup.readAllStandardError());
                _loop.clear();
                return;
            }
            arguments << QStringLiteral("-o") << QStringLiteral("blkdev,fsname=") + _loop;
        }
        // Mounted once the kernel lists it; an early exit says why not.
        const QByteArray point = QFile::encodeName(QFileInfo(_mount).canonicalFilePath());
        _process.setProcessChannelMode(QProcess::MergedChannels);
        _process.start(program, arguments << _backing << _mount << QStringLiteral("-f"));
        const QDeadlineTimer deadline(10000);
        while (!isFuseMount(point)) {
            if (deadline.hasExpired() || _process.state() == QProcess::NotRunning || _process.waitForFinished(20)) {
                const QString output = QString::fromLocal8Bit(_process.readAll()).trimmed();
                _skip = QStringLiteral("faulty_stick did not mount: %1")
                            .arg(output.isEmpty() ? _process.errorString() : output);
                return;
            }
        }
        _mounted = true;
    }

    ~FaultyStickMount()
    {
        if (!unmount()) { // still busy: detached, and files left open lose their stick
            umount({QStringLiteral("-l"), _mount});
            _process.terminate();
        }
        if (_process.state() != QProcess::NotRunning && !_process.waitForFinished(5000)) {
            _process.kill();
            _process.waitForFinished();
        }
        if (!_loop.isEmpty())
            QProcess::execute(QStringLiteral("losetup"), {QStringLiteral("-d"), _loop});
    }

    FaultyStickMount(const FaultyStickMount &) = delete;
    FaultyStickMount &operator=(const FaultyStickMount &) = delete;

    bool isMounted() const { return _mounted; }
    const QString &skipReason() const { return _skip; }
    const QString &path() const { return _mount; }
    // What the stick really holds, unaltered by a flip.
    const QString &backingPath() const { return _backing; }

    // False when the file system is busy (a file left open on it).
    bool unmount()
    {
        if (_mounted && umount({_mount}))
            _mounted = false;
        return !_mounted;
    }

private:
    static bool umount(const QStringList &arguments)
    {
        QProcess process;
        process.start(QStringLiteral("umount"), arguments);
        return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit
            && process.exitCode() == 0;
    }

    static bool isFuseMount(const QByteArray &point)
    {
        QFile table(QStringLiteral("/proc/self/mountinfo"));
        if (!table.open(QIODevice::ReadOnly))
            return false;
        // "<id> <parent> <dev> <root> <mount point> <options> ... - <type> ..."
        for (const QByteArray &line : table.readAll().split('\n')) {
            const QList<QByteArray> fields = line.split(' ');
            const qsizetype separator = fields.indexOf("-");
            if (fields.size() > 4 && fields[4] == point && separator > 0 && separator + 1 < fields.size()
                && fields[separator + 1].startsWith("fuse"))
                return true;
        }
        return false;
    }

    QTemporaryDir _dir;
    QString _backing;
    QString _mount;
    QString _skip;
    QProcess _process;
    QString _loop; // the block device under a fuseblk mount
    bool _mounted = false;
};
