#pragma once

#include "data/storage_device.h"
#include "data/storage_device_library.h"
#include "utils/logger.h"

#include <QList>

// Device lists from the native library, and the local disk that holds a folder.
class StorageDeviceDetectionService
{
public:
    explicit StorageDeviceDetectionService(StorageDeviceLibrary &library, QString operatingSystem = {});

    QList<StorageDevice> getStorageDevices();
    QList<StorageDevice> getUsbStorageDevices();
    QList<StorageDevice> getLocalStorageDevices();

    // Throws ArgumentException (Windows path without a drive), StateException
    // (no listed device holds it) or UnsupportedOperationException.
    StorageDevice getLocalStorageDevice(const QString &path);
    qint64 getLocalSpace(const QString &path);

    // One answer of the library as devices; an error answer or unreadable
    // text is logged and gives an empty list.
    QList<StorageDevice> map(const QByteArray &json, const QString &label);

    // Every device as JSON for the log, "[]" when there is none.
    QString storageDeviceDump();
    void logStorageDeviceDump();

    // The pure folder rules, by system.
    static std::optional<StorageDevice> deviceOnWindows(const QList<StorageDevice> &devices, const QString &path);
    static std::optional<StorageDevice> deviceOnMacOs(const QList<StorageDevice> &devices, const QString &path);
    static std::optional<StorageDevice> deviceOnLinux(const QList<StorageDevice> &devices, const QString &path);

private:
    StorageDeviceLibrary &_library;
    QString _operatingSystem;
    Logger &_logger;
};
