#pragma once

#include "data/storage_device.h"
#include "data/storage_device_library.h"

#include <QByteArrayList>
#include <QList>

// A device library whose three answers a test sets.
class CannedLibrary : public StorageDeviceLibrary
{
public:
    QByteArray getStorageDevices() override { return all; }
    QByteArray getUsbStorageDevices() override { return usb; }
    QByteArray getLocalStorageDevices() override { return local; }
    QByteArray all = "[]", usb = "[]", local = "[]";
};

// The library's JSON for a list of devices.
inline QByteArray listOf(const QList<StorageDevice> &devices)
{
    QByteArrayList items;
    for (const auto &d : devices)
        items << d.toJson();
    return '[' + items.join(',') + ']';
}
