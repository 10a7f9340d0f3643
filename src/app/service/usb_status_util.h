#pragma once

#include "data/archive_entry.h"
#include "data/head_unit.h"
#include "data/stick_identity.h"
#include "data/storage_device.h"
#include "utils/logger.h"

#include <QCoro/QCoroTask>
#include <QSet>
#include <QStringList>

#include <optional>

// The verdict on the stick at the chosen mount point just before a copy, and
// which stick that is.
struct CopyStickVerdict
{
    USBStatus status = USBStatus::unexpectedError;
    std::optional<StickIdentity> identity;
};

// The checks of a stick before and after an update is written to it.
class USBStatusUtil
{
public:
    explicit USBStatusUtil(QString operatingSystem = {});

    // The verdict of stickVerdict on what the record says and, where it comes
    // to them, the stick's listing and a probe file, read on worker threads.
    QCoro::Task<USBStatus> checkUsbStatus(std::optional<StorageDevice> device, std::optional<qint64> contentLength,
                                          std::optional<HeadUnit> headUnit);

    // Every start of a copy, first or again: the full check on the stick that
    // is at the mount point now. `earlier` is the stick an earlier copy of the
    // same choice started on: then only that stick will do, and it may hold
    // what that copy left (the package's own top-level entries), nothing else.
    QCoro::Task<CopyStickVerdict> checkBeforeCopy(StorageDevice device, std::optional<qint64> contentLength,
                                                  HeadUnit headUnit, std::optional<StickIdentity> earlier,
                                                  QStringList packageNames);

    static bool isWritable(const QString &folder);
    // No entries but system folders, names starting with "." and the given
    // top-level names (compared case-folded).
    static bool hasNoContent(const QString &folder, const QSet<QString> &own = {});
    // A top-level name the emptiness check passes over (system folders, dot
    // names, a left-over probe file).
    static bool isIgnoredTopLevel(const QString &name);
    static QStringList getZipFilesPaths(QString targetFolder, const QStringList &names);
    bool verifyUSBFiles(const QStringList &names, const QString &targetFolder);
    // Each entry is there, of its kind, a file of its size.
    bool verifyUSBEntries(const QList<ArchiveEntry> &entries, const QString &targetFolder);
    // Removes the "._" companion files macOS leaves on foreign file systems,
    // but not those the package itself holds; links are not followed.
    QCoro::Task<> deleteFilesOnUsb(QString targetFolder, QList<ArchiveEntry> package = {});

    static inline const QStringList ignoredFolders{QStringLiteral("RECYCLER"),
                                                   QStringLiteral("System Volume Information")};

private:
    // Gathers the facts the verdict asks for, in its order.
    QCoro::Task<USBStatus> runChecks(StorageDevice device, std::optional<qint64> contentLength, HeadUnit headUnit,
                                     QSet<QString> own);

    QString _operatingSystem;
    Logger &_logger;
};
