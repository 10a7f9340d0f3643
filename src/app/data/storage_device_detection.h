#pragma once

#include "data/storage_device_library.h"

#include <QLibrary>

#include <mutex>

// The native "storage_device_detection" library: opened on first use from the
// program's folder (else the system's search path) and kept loaded; each entry
// point is resolved on its first call. Failures throw ArgumentException.
class StorageDeviceDetection : public StorageDeviceLibrary
{
public:
    // The program's one binding.
    static StorageDeviceDetection &instance();

    // A library file to open instead of the program's own (tests use a stand-in).
    explicit StorageDeviceDetection(QString libraryPath = {});

    QByteArray getStorageDevices() override;
    QByteArray getUsbStorageDevices() override;
    QByteArray getLocalStorageDevices() override;

private:
    using Export = const char *(*)();

    QByteArray call(const char *name, Export &entry);
    void open();

    QString _libraryPath;
    QLibrary _library;
    bool _opened = false;
    Export _all = nullptr;
    Export _usb = nullptr;
    Export _local = nullptr;
};
