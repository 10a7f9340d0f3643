#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QString>

// One device as the stand-in device library should report it.
struct FakeDevice
{
    QString name;                // empty: no name
    QString mountingPoint;
    QString fileSystem = QStringLiteral("exFAT");
    std::optional<qint64> totalSpace;     // none: the library measures the mounting point
    std::optional<qint64> availableSpace;
    bool usb = true;
};

// The device list of the stand-in library in bin/fake/: a file named by
// MIVRA_FAKE_STORAGE_DEVICES, replaced whole on each change (the library may
// be reading it on another thread), so sticks can be plugged in and pulled out.
class FakeStorageDevices
{
public:
    explicit FakeStorageDevices(QString path) : _path(std::move(path))
    {
        qputenv("MIVRA_FAKE_STORAGE_DEVICES", _path.toUtf8());
        set({});
    }
    ~FakeStorageDevices() { qunsetenv("MIVRA_FAKE_STORAGE_DEVICES"); }
    FakeStorageDevices(const FakeStorageDevices &) = delete;
    FakeStorageDevices &operator=(const FakeStorageDevices &) = delete;

    bool set(const QList<FakeDevice> &devices)
    {
        QJsonArray list;
        for (const FakeDevice &device : devices) {
            QJsonObject object{{"mountingPoint", device.mountingPoint},
                               {"fileSystem", device.fileSystem},
                               {"isRemovable", device.usb},
                               {"usb", device.usb},
                               {"kind", device.usb ? "usb" : "disk"}};
            if (!device.name.isEmpty())
                object.insert("name", device.name);
            if (device.totalSpace) {
                object.insert("totalSpace", QJsonValue(qint64(*device.totalSpace)));
                object.insert("availableSpace", QJsonValue(qint64(device.availableSpace.value_or(*device.totalSpace))));
            }
            list.append(object);
        }
        QSaveFile file(_path);
        return file.open(QIODevice::WriteOnly) && file.write(QJsonDocument(list).toJson(QJsonDocument::Compact)) >= 0
            && file.commit();
    }

private:
    QString _path;
};
