/*
 * Binds to a native library and forwards three queries to it. Each getter hands its symbol name
 * and its own cached pointer to call, which opens the library if needed, resolves the symbol once
 * and copies the returned text.
 */
#include "data/storage_device_detection.h"

#include "exceptions/argument_exception.h"

#include <QCoreApplication>
#include <QDir>

StorageDeviceDetection &StorageDeviceDetection::instance()
{
    static StorageDeviceDetection binding;
    return binding;
}

StorageDeviceDetection::StorageDeviceDetection(QString libraryPath) : _libraryPath(std::move(libraryPath)) {}

void StorageDeviceDetection::open()
{
    if (_opened)
        return;
    // A given path is tried alone: if it fails, the program's own library is not opened in its
    // place.
    if (!_libraryPath.isEmpty()) {
        _library.setFileName(_libraryPath);
        if (!_library.load())
            throw ArgumentException(QStringLiteral("Cannot load the device library: ") + _library.errorString());
        _opened = true;
        return;
    }
    const QString name = QStringLiteral("storage_device_detection");
    // The program's own folder first, then the platform's search.
    _library.setFileName(QDir(QCoreApplication::applicationDirPath()).filePath(name));
    if (!_library.load()) {
        // With the bare name the platform's loader does the searching. If this fails too, the
        // error text is that of the second attempt.
        _library.setFileName(name);
        if (!_library.load())
            throw ArgumentException(QStringLiteral("Cannot load the device library: ") + _library.errorString());
    }
    // Set only after a successful load, so a failed open is tried again on the next call.
    _opened = true;
}

QByteArray StorageDeviceDetection::call(const char *name, Export &entry)
{
    open();
    if (!entry) {
        // Stored through the reference, so the getter's member keeps the pointer for later calls.
        // It stays null when the symbol is missing.
        entry = reinterpret_cast<Export>(_library.resolve(name));
        if (!entry)
            throw ArgumentException(QStringLiteral("The device library has no entry point ") + QLatin1String(name));
    }
    // A null answer is turned into an empty text.
    const char *answer = entry();
    return QByteArray(answer ? answer : ""); // copied at once: the library owns the buffer
}

QByteArray StorageDeviceDetection::getStorageDevices()
{
    return call("get_storage_devices", _all);
}

QByteArray StorageDeviceDetection::getUsbStorageDevices()
{
    return call("get_usb_storage_devices", _usb);
}

QByteArray StorageDeviceDetection::getLocalStorageDevices()
{
    return call("get_local_storage_devices", _local);
}
