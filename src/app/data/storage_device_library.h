#pragma once

#include <QByteArray>

// The device library's three answers, each a JSON text.
class StorageDeviceLibrary
{
public:
    virtual ~StorageDeviceLibrary() = default;
    virtual QByteArray getStorageDevices() = 0;
    virtual QByteArray getUsbStorageDevices() = 0;
    virtual QByteArray getLocalStorageDevices() = 0;
};
