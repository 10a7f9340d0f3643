/*
 * Converts a storage device from and to JSON. Both directions use the same keys, so a field added
 * to one must be added to the other.
 */
#include "data/storage_device.h"

#include "data/json_fields.h"
#include "data/ordered_json.h"

StorageDevice::StorageDevice(std::optional<QString> name, QString mountingPoint, QString fileSystem, qint64 totalSpace,
                             qint64 availableSpace, USBStatus usbStatus, bool isRemovable, QString kind,
                             bool isReadOnly)
    : _name(std::move(name)), _mountingPoint(std::move(mountingPoint)), _fileSystem(std::move(fileSystem)),
      _totalSpace(totalSpace), _availableSpace(availableSpace), _usbStatus(usbStatus), _isRemovable(isRemovable),
      _kind(std::move(kind)), _isReadOnly(isReadOnly)
{
}

StorageDevice StorageDevice::fromJson(const QJsonObject &json)
{
    const JsonFields f(json, QStringLiteral("StorageDevice"));
    std::optional<QString> name;
    // An absent name and a null name both leave the optional empty; only other values reach the
    // text reader.
    if (json.contains(QStringLiteral("name")) && !json.value(QStringLiteral("name")).isNull())
        name = f.text("name");
    // The key is looked up first, so the boolean reader is asked only when it is there. A null
    // counts as there.
    const bool readOnly = json.contains(QStringLiteral("isReadOnly")) && f.boolean("isReadOnly");
    // An unlisted status name makes fromName throw, so no device is built from such an answer.
    return StorageDevice(name, f.text("mountingPoint"), f.text("fileSystem"), f.integer("totalSpace"),
                         f.integer("availableSpace"), USBStatuses::fromName(f.text("usbStatus")),
                         f.boolean("isRemovable"), f.text("kind"), readOnly);
}

QByteArray StorageDevice::toJson() const
{
    // A device without a name gets "name": null, so the key is present either way. The status is
    // written by name, which keeps the text independent of the enum's numbers.
    return OrderedJson()
        .add("name", _name ? QJsonValue(*_name) : QJsonValue())
        .add("mountingPoint", _mountingPoint)
        .add("fileSystem", _fileSystem)
        .add("totalSpace", _totalSpace)
        .add("availableSpace", _availableSpace)
        .add("usbStatus", USBStatuses::name(_usbStatus))
        .add("isRemovable", _isRemovable)
        .add("kind", _kind)
        .add("isReadOnly", _isReadOnly)
        .text();
}
