/*
 * Runs the storage detection service against a canned library whose JSON answers are set by hand,
 * so neither disks nor the real library are needed. The folder table gives an operating system
 * name, a device list and a path, and expects either the mount point that owns the path or a
 * keyword for the kind of exception thrown. The second test replaces the library's answers on one
 * service step by step and reads the log after each, so its steps depend on their order.
 */
#include "canned_storage_library.h"
#include "exceptions/argument_exception.h"
#include "exceptions/state_exception.h"
#include "exceptions/unsupported_operation_exception.h"
#include "log_collector.h"
#include "service/storage_device_detection_service.h"

#include <QtTest>

namespace {

// Total size, file system and kind are fixed because the folder rules turn on mount point and
// name. The free space can be set so that a caller can recognise its own number again in the
// result.
StorageDevice device(const QString &mount, std::optional<QString> name = std::nullopt, qint64 free = 1000)
{
    return StorageDevice(name, mount, "NTFS", 5000, free, USBStatus::none, false, "disk");
}

} // namespace

using Devices = QList<StorageDevice>;
// QTest stores column values in QVariant, so the list type has to be registered before addColumn
// and QFETCH can carry it.
Q_DECLARE_METATYPE(Devices)

class TestStorageDeviceDetection : public QObject
{
    Q_OBJECT

private slots:
    void folderRules_data()
    {
        QTest::addColumn<QString>("os");
        QTest::addColumn<Devices>("devices");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected"); // mount point, or the failure

        // The third device is mounted in a folder, not at a drive root. A path under it,
        // E:\data\x, has a well-formed drive but finds no device, which is a different failure
        // from a path without a drive.
        const Devices windows{device("C:\\"), device("D:/"), device("E:\\data")};
        QTest::newRow("windows backslash root") << "windows" << windows << "C:\\Users\\ana\\Downloads"
                                                << "C:\\";
        QTest::newRow("windows forward slash root") << "windows" << windows << "D:/maps"
                                                    << "D:/";
        QTest::newRow("windows lower-case drive") << "windows" << windows << "c:\\Users"
                                                  << "argument";
        QTest::newRow("windows no drive") << "windows" << windows << "\\\\server\\share"
                                          << "argument";
        QTest::newRow("windows not a drive root") << "windows" << windows << "E:\\data\\x"
                                                  << "none";

        const Devices mac{device("/", QString("Macintosh HD")), device("/Volumes/Work", QString("Work"))};
        QTest::newRow("mac home folder") << "macos" << mac << "/Users/ana/Downloads"
                                         << "/";
        QTest::newRow("mac volume") << "macos" << mac << "/Volumes/Work/maps/eu"
                                    << "/Volumes/Work";
        // On macOS the volume is looked up by name before the path decides. Both devices are
        // called "Work" here and the start-up disk comes first, so "/" is the answer although the
        // path lies under /Volumes/Work.
        QTest::newRow("mac start-up disk named like the volume")
            << "macos" << Devices{device("/", QString("Work")), device("/Volumes/Work", QString("Work"))}
            << "/Volumes/Work/maps/eu"
            << "/";
        QTest::newRow("mac mount point itself") << "macos" << mac << "/Volumes/Work"
                                                << "none";

        const Devices linux{device("/"), device("/home"), device("/media/ana/STICK")};
        QTest::newRow("linux deepest mount") << "linux" << linux << "/home/ana/Downloads"
                                             << "/home";
        QTest::newRow("linux root") << "linux" << linux << "/var/tmp"
                                    << "/";
        // "/homework/x" begins with the characters of "/home", but its first component is
        // "homework", so the match falls back to "/".
        QTest::newRow("linux by components, not prefix") << "linux" << linux << "/homework/x"
                                                         << "/";
        QTest::newRow("linux mount point itself") << "linux" << linux << "/home"
                                                  << "/home";
        QTest::newRow("other system") << "haiku" << linux << "/home"
                                      << "unsupported";
    }

    void folderRules()
    {
        QFETCH(QString, os);
        QFETCH(Devices, devices);
        QFETCH(QString, path);
        QFETCH(QString, expected);
        CannedLibrary library;
        library.local = listOf(devices);
        StorageDeviceDetectionService service(library, os);
        try {
            // When a failure is expected but nothing is thrown, this comparison fails, since no
            // mount point is called "argument", "none" or "unsupported". A wrong exception fails
            // in its own handler in the same way.
            QCOMPARE(service.getLocalStorageDevice(path).mountingPoint(), expected);
        } catch (const ArgumentException &e) {
            QCOMPARE(expected, QStringLiteral("argument"));
            QCOMPARE(e.message(), QStringLiteral("Not valid destination."));
        } catch (const StateException &) {
            QCOMPARE(expected, QStringLiteral("none"));
        } catch (const UnsupportedOperationException &e) {
            QCOMPARE(expected, QStringLiteral("unsupported"));
            QCOMPARE(e.message(), QStringLiteral("Operating system not supported."));
        }
    }

    void answers()
    {
        CannedLibrary library;
        StorageDeviceDetectionService service(library, "linux");
        LogCollector log;
        QVERIFY(service.getUsbStorageDevices().isEmpty());
        QVERIFY(log.contains("INFO StorageDeviceDetection - List of USB devices: []"));

        // An object with a message, in place of a list, is how the library reports its own error.
        // The caller still gets an empty list, and the error text travels in the log record.
        library.usb = R"({"message":"udev unavailable"})";
        QVERIFY(service.getUsbStorageDevices().isEmpty());
        QCOMPARE(log.records().last().level, LogLevel::severe);
        QCOMPARE(log.records().last().message, QStringLiteral("Error in lib during storage detection: {}"));
        QCOMPARE(log.records().last().error->message, QStringLiteral("udev unavailable"));

        library.usb =
            R"([{"mountingPoint":"/m","fileSystem":"vfat","totalSpace":1,"availableSpace":1,"isRemovable":true,"kind":"usb"}])";
        QVERIFY(service.getUsbStorageDevices().isEmpty()); // no "usbStatus": the whole answer is unreadable
        QCOMPARE(log.records().last().message,
                 QStringLiteral("Unable to parse the output form listed storage devices: {}"));

        // "/" is the sole local device, so /home/ana belongs to it and its 777 free bytes come
        // back.
        library.local = listOf({device("/", std::nullopt, 777)});
        QCOMPARE(service.getLocalSpace("/home/ana"), 777);
        // The dump passes on what the library said without judging it, so a free space of -1 stays
        // visible.
        library.all = listOf({device("/", std::nullopt, -1)});
        QVERIFY(service.storageDeviceDump().contains("\"availableSpace\":-1"));
        library.all = "[]";
        service.logStorageDeviceDump();
        QCOMPARE(log.lines().last(), QStringLiteral("WARNING StorageDeviceDetection - Storage Lib Dump: []"));
    }
};

QTEST_GUILESS_MAIN(TestStorageDeviceDetection)
#include "test_storage_device_detection.moc"
