#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QString>

// One device as the stand-in device library should report it.
struct FakeDevice
{
    QString name; // empty: no name
    QString mountingPoint;
    QString fileSystem = QStringLiteral("exFAT");
    std::optional<qint64> totalSpace; // none: the library measures the mounting point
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
        int index = 0;
        for (const FakeDevice &device : devices) {
            // The sysfs path tells the library a USB stick from a built-in disk, as on a real machine.
            const QString block = QStringLiteral("sd") + QChar(u'b' + index++) + QStringLiteral("1");
            const QString sysfs =
                device.usb
                    ? QStringLiteral(
                          "/sys/devices/pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host6/target6:0:0/6:0:0:0/block/")
                          + block.left(3) + QLatin1Char('/') + block
                    : QStringLiteral("/sys/devices/pci0000:00/0000:00:1d.0/nvme/nvme0/nvme0n1/nvme0n")
                          + QString::number(index);
            QJsonObject object{{"mountingPoint", device.mountingPoint},
                               {"fileSystem", device.fileSystem},
                               {"isRemovable", device.usb},
                               {"sysfs", sysfs}};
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
