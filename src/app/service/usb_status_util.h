#pragma once

#include "data/head_unit.h"
#include "data/storage_device.h"
#include "utils/logger.h"

#include <QCoro/QCoroTask>
#include <QSet>
#include <QStringList>

#include <optional>

// The checks of a stick before and after an update is written to it.
class USBStatusUtil
{
public:
    explicit USBStatusUtil(QString operatingSystem = {});

    // Capacity, format, emptiness, writability, in that order; the first
    // failing one decides. Each test touching the stick runs on a worker thread.
    QCoro::Task<USBStatus> checkUsbStatus(std::optional<StorageDevice> device, std::optional<qint64> contentLength,
                                          std::optional<HeadUnit> headUnit);

    static bool isWritable(const QString &folder);
    // No entries but system folders and names starting with ".".
    static bool hasNoContent(const QString &folder);
    static QStringList getZipFilesPaths(QString targetFolder, const QStringList &names);
    bool verifyUSBFiles(const QStringList &names, const QString &targetFolder);
    // Removes the "._" companion files macOS leaves on foreign file systems; links are not followed.
    QCoro::Task<> deleteFilesOnUsb(QString targetFolder);

    static inline const QStringList ignoredFolders{QStringLiteral("RECYCLER"),
                                                   QStringLiteral("System Volume Information")};

private:
    QCoro::Task<USBStatus> runChecks(StorageDevice device, std::optional<qint64> contentLength, HeadUnit headUnit);

    QString _operatingSystem;
    Logger &_logger;
};
