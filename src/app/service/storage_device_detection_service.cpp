/*
 * Reads the storage library's JSON answers into device lists and finds the local device that a
 * path lies on, by a rule for each operating system. An error report or an unreadable answer is
 * logged and becomes an empty list, so callers of the listing methods cannot tell it from having
 * no devices. A look-up over such a list ends in an exception.
 */
#include "service/storage_device_detection_service.h"

#include "data/json_fields.h"
#include "data/ordered_json.h"
#include "exceptions/argument_exception.h"
#include "exceptions/state_exception.h"
#include "exceptions/unsupported_operation_exception.h"
#include "utils/operating_system.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

namespace {

// Path components without empty ones: "/a//b/" → ["a", "b"].
QStringList components(const QString &path)
{
    return QDir::cleanPath(path).split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

bool isProperDescendant(const QString &path, const QString &folder)
{
    // Comparing components instead of characters keeps /mnt/stick2 from counting as inside
    // /mnt/stick. A folder is not its own descendant here.
    const QStringList inner = components(path), outer = components(folder);
    return inner.size() > outer.size() && inner.mid(0, outer.size()) == outer;
}

bool isInsideOrSame(const QString &path, const QString &folder)
{
    // "/" has no components, so every path counts as inside it.
    const QStringList inner = components(path), outer = components(folder);
    return inner.size() >= outer.size() && inner.mid(0, outer.size()) == outer;
}

} // namespace

// An empty name selects the running system; another name selects that system's look-up rule.
StorageDeviceDetectionService::StorageDeviceDetectionService(StorageDeviceLibrary &library, QString operatingSystem)
    : _library(library),
      _operatingSystem(operatingSystem.isEmpty() ? operatingSystemName() : std::move(operatingSystem)),
      _logger(Logger::get(QStringLiteral("StorageDeviceDetection")))
{
}

QList<StorageDevice> StorageDeviceDetectionService::map(const QByteArray &json, const QString &label)
{
    _logger.info(QStringLiteral("List of ") + label + QStringLiteral(" devices: ") + QString::fromUtf8(json));
    // Invalid JSON gives a document that is neither array nor object and so reaches the unreadable
    // answer at the end.
    const QJsonDocument document = QJsonDocument::fromJson(json);
    if (document.isArray()) {
        try {
            // The list is all or nothing: one entry that cannot be decoded also discards those
            // read before it.
            QList<StorageDevice> devices;
            for (const auto &item : document.array())
                devices << StorageDevice::fromJson(JsonFields::objectOf(item, QStringLiteral("StorageDevice")));
            return devices;
        } catch (const DecodingException &) {
            // falls through to the unreadable answer
        }
    } else if (document.isObject() && document.object().value(QStringLiteral("message")).isString()) {
        // An object with a text under "message" is taken as the library's own error report; any
        // other object counts as unreadable.
        _logger.severe(QStringLiteral("Error in lib during storage detection: {}"),
                       LogError(QStringLiteral("StorageError"),
                                document.object().value(QStringLiteral("message")).toString()));
        return {};
    }
    _logger.severe(QStringLiteral("Unable to parse the output form listed storage devices: {}"),
                   LogError(QStringLiteral("FormatException"), QString::fromUtf8(json)));
    return {};
}

QList<StorageDevice> StorageDeviceDetectionService::getStorageDevices()
{
    return map(_library.getStorageDevices(), QStringLiteral("all"));
}

QList<StorageDevice> StorageDeviceDetectionService::getUsbStorageDevices()
{
    return map(_library.getUsbStorageDevices(), QStringLiteral("USB"));
}

QList<StorageDevice> StorageDeviceDetectionService::getLocalStorageDevices()
{
    return map(_library.getLocalStorageDevices(), QStringLiteral("Local"));
}

std::optional<StorageDevice> StorageDeviceDetectionService::deviceOnWindows(const QList<StorageDevice> &devices,
                                                                            const QString &path)
{
    static const QRegularExpression drive(QStringLiteral("[A-Z]:"));
    static const QRegularExpression driveRoot(QStringLiteral("^[A-Z]:(\\\\|/)$"));
    // A path without a capital drive letter and colon throws, whereas a valid one without a
    // matching device gives an empty result.
    if (!drive.match(path).hasMatch())
        throw ArgumentException(QStringLiteral("Not valid destination."));
    for (const auto &device : devices)
        if (driveRoot.match(device.mountingPoint()).hasMatch() && path.startsWith(device.mountingPoint()))
            return device;
    return std::nullopt;
}

// Returns the first match in the library's order. Apart from the start-up disk, a device matches
// only paths below its mounting point, not the mounting point itself.
std::optional<StorageDevice> StorageDeviceDetectionService::deviceOnMacOs(const QList<StorageDevice> &devices,
                                                                          const QString &path)
{
    const QStringList parts = path.split(QLatin1Char('/'));
    for (const auto &device : devices) {
        if (device.mountingPoint() == QLatin1String("/")) {
            // ["", "Volumes", name, …]: the start-up disk may be listed under /Volumes too.
            if (!path.startsWith(QLatin1String("/Volumes")) || (parts.size() > 2 && device.name() == parts[2]))
                return device;
        } else if (isProperDescendant(path, device.mountingPoint())) {
            return device;
        }
    }
    return std::nullopt;
}

std::optional<StorageDevice> StorageDeviceDetectionService::deviceOnLinux(const QList<StorageDevice> &devices,
                                                                          const QString &path)
{
    std::optional<StorageDevice> deepest;
    // Starts below zero so that "/", with no components, can win. For "/home/a", "/" is taken at
    // depth 0 and then replaced by "/home" at depth 1. Of two devices at equal depth the first
    // listed stays.
    qsizetype depth = -1;
    for (const auto &device : devices) {
        const qsizetype size = components(device.mountingPoint()).size();
        if (isInsideOrSame(path, device.mountingPoint()) && size > depth) {
            deepest = device;
            depth = size;
        }
    }
    return deepest;
}

// Asks the library anew on each call for a supported system, so the device reflects the state at
// that moment.
StorageDevice StorageDeviceDetectionService::getLocalStorageDevice(const QString &path)
{
    std::optional<StorageDevice> device;
    if (_operatingSystem == QLatin1String("windows"))
        device = deviceOnWindows(getLocalStorageDevices(), path);
    else if (_operatingSystem == QLatin1String("macos"))
        device = deviceOnMacOs(getLocalStorageDevices(), path);
    else if (_operatingSystem == QLatin1String("linux"))
        device = deviceOnLinux(getLocalStorageDevices(), path);
    else
        throw UnsupportedOperationException(QStringLiteral("Operating system not supported."));
    // Reached both when no device matches and when the list could not be read; the caller gets a
    // device or an exception.
    if (!device)
        throw StateException(QStringLiteral("No element"));
    return *device;
}

qint64 StorageDeviceDetectionService::getLocalSpace(const QString &path)
{
    // Throws like the look-up it relies on; no number stands for an unknown space.
    return getLocalStorageDevice(path).availableSpace();
}

QString StorageDeviceDetectionService::storageDeviceDump()
{
    // Built from the decoded devices, so the dump shows what was understood of the answer, not its
    // raw text.
    QList<QByteArray> items;
    for (const auto &device : getStorageDevices())
        items << device.toJson();
    return QString::fromUtf8(OrderedJson::array(items));
}

void StorageDeviceDetectionService::logStorageDeviceDump()
{
    try {
        const QString dump = storageDeviceDump();
        // An empty dump is raised to a warning; it can also follow from an answer that could not
        // be read.
        if (dump == QLatin1String("[]"))
            _logger.warning(QStringLiteral("Storage Lib Dump: []"));
        else
            _logger.info(QStringLiteral("Storage Lib Dump: ") + dump);
    } catch (const std::exception &e) {
        // The dump serves only the log, so a standard exception ends here and does not reach the
        // caller.
        _logger.info(QStringLiteral("Error during lib's Storage Device dump: ") + QString::fromUtf8(e.what()));
    }
}
