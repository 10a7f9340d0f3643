#pragma once

#include "data/usb_status.h"

#include <QJsonObject>
#include <QString>

#include <optional>

// One storage device as the device library reports it. The mount point
// identifies a stick; the verdict is the only field changed after reading.
// "isReadOnly" may be absent from an answer (read as writable).
class StorageDevice
{
public:
    StorageDevice() = default;
    StorageDevice(std::optional<QString> name, QString mountingPoint, QString fileSystem, qint64 totalSpace,
                  qint64 availableSpace, USBStatus usbStatus, bool isRemovable, QString kind, bool isReadOnly = false);

    static StorageDevice fromJson(const QJsonObject &json);
    QByteArray toJson() const;

    const std::optional<QString> &name() const { return _name; }
    const QString &mountingPoint() const { return _mountingPoint; }
    const QString &fileSystem() const { return _fileSystem; }
    qint64 totalSpace() const { return _totalSpace; }         // -1 when unknown
    qint64 availableSpace() const { return _availableSpace; } // -1 when unknown
    USBStatus usbStatus() const { return _usbStatus; }
    void setUsbStatus(USBStatus status) { _usbStatus = status; }
    bool isRemovable() const { return _isRemovable; }
    const QString &kind() const { return _kind; }
    bool isReadOnly() const { return _isReadOnly; } // mounted read-only

    bool operator==(const StorageDevice &) const = default;

private:
    std::optional<QString> _name;
    QString _mountingPoint;
    QString _fileSystem;
    qint64 _totalSpace = -1;
    qint64 _availableSpace = -1;
    USBStatus _usbStatus = USBStatus::none;
    bool _isRemovable = false;
    QString _kind;
    bool _isReadOnly = false;
};
