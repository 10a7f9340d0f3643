#include "coro_test.h"
#include "data/storage_device_detection.h"
#include "log_collector.h"
#include "service/storage_device_detection_service.h"
#include "service/usb_status_util.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

namespace {

StorageDevice stick(const QString &mount, const QString &fileSystem, qint64 total, qint64 free)
{
    return StorageDevice(QString("STICK"), mount, fileSystem, total, free, USBStatus::none, true, "usb");
}

void touch(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
}

bool run(const QString &program, const QStringList &arguments, QString *output = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000))
        return false;
    if (output)
        *output = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace

class TestUsbStatusUtil : public QObject
{
    Q_OBJECT

private slots:
    void verdicts_data()
    {
        QTest::addColumn<QString>("fileSystem");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<qint64>("free");
        QTest::addColumn<qint64>("content"); // -1: unknown
        QTest::addColumn<int>("headUnit");
        QTest::addColumn<QString>("entry");  // created on the stick
        QTest::addColumn<int>("expected");
        const int kamet21 = int(HeadUnit::kamet21), vesk = int(HeadUnit::vesk);
        QTest::newRow("all good") << "exFAT" << 32'000'000'000LL << 31'900'000'000LL << 12'000'000'000LL << kamet21 << "" << int(USBStatus::allGood);
        QTest::newRow("unknown total") << "exFAT" << -1LL << 100LL << 10LL << kamet21 << "" << int(USBStatus::unexpectedError);
        QTest::newRow("unknown free") << "exFAT" << 100LL << -1LL << 10LL << kamet21 << "" << int(USBStatus::unexpectedError);
        QTest::newRow("16 GB stick for 12e9 bytes") << "FAT32" << 16'000'000'000LL << 16'000'000'000LL << 12'000'000'000LL << kamet21 << "" << int(USBStatus::notEnoughCapacity);
        QTest::newRow("unknown update size") << "FAT32" << 16'000'000'000LL << 16'000'000'000LL << -1LL << kamet21 << "" << int(USBStatus::notEnoughCapacity);
        QTest::newRow("ext4") << "ext4" << 64'000'000'000LL << 64'000'000'000LL << 1LL << kamet21 << "" << int(USBStatus::unsupportedFormat);
        QTest::newRow("exFAT on an older head unit") << "exFAT" << 64'000'000'000LL << 64'000'000'000LL << 1LL << vesk << "" << int(USBStatus::unsupportedFormat);
        QTest::newRow("85 % free") << "FAT32" << 100'000'000LL << 85'000'000LL << 1LL << kamet21 << "" << int(USBStatus::isNotEmpty);
        QTest::newRow("a folder on it") << "FAT32" << 100'000'000LL << 95'000'000LL << 1LL << kamet21 << "maps/" << int(USBStatus::isNotEmpty);
        QTest::newRow("only system entries") << "FAT32" << 100'000'000LL << 95'000'000LL << 1LL << kamet21 << "System Volume Information/" << int(USBStatus::allGood);
        QTest::newRow("hidden file") << "FAT32" << 100'000'000LL << 95'000'000LL << 1LL << kamet21 << ".Trashes" << int(USBStatus::allGood);
    }

    void verdicts()
    {
        QFETCH(QString, fileSystem);
        QFETCH(qint64, total);
        QFETCH(qint64, free);
        QFETCH(qint64, content);
        QFETCH(int, headUnit);
        QFETCH(QString, entry);
        QFETCH(int, expected);
        QTemporaryDir mount;
        if (entry.endsWith('/'))
            QDir(mount.path()).mkpath(entry);
        else if (!entry.isEmpty())
            touch(mount.filePath(entry));
        USBStatusUtil util("linux");
        const auto verdict = await(util.checkUsbStatus(stick(mount.path(), fileSystem, total, free),
                                                       content < 0 ? std::nullopt : std::optional<qint64>(content),
                                                       HeadUnit(headUnit)));
        QCOMPARE(int(verdict), expected);
        QVERIFY(!QFile::exists(mount.filePath("mivra.touch")));
    }

    void noStickIsUnexpected()
    {
        USBStatusUtil util("linux");
        QCOMPARE(await(util.checkUsbStatus(std::nullopt, 1, HeadUnit::kamet21)), USBStatus::unexpectedError);
    }

    void filesAfterUnpacking()
    {
        QTemporaryDir stickDir;
        QDir(stickDir.path()).mkpath("MAPS/EU");
        touch(stickDir.filePath("MAPS/EU/tile.dat"));
        USBStatusUtil util("linux");
        QCOMPARE(USBStatusUtil::getZipFilesPaths(stickDir.path(), {"MAPS/EU/tile.dat"}),
                 QStringList{stickDir.path() + "/MAPS/EU/tile.dat"});
        LogCollector log;
        QVERIFY(util.verifyUSBFiles({"MAPS/", "MAPS/EU/tile.dat"}, stickDir.path()));
        QVERIFY(log.contains("INFO USBStatusUtil - Found file: " + stickDir.path() + "/MAPS/EU/tile.dat with (0 bytes.)"));
        QVERIFY(!util.verifyUSBFiles({"MAPS/EU/tile.dat", "MAPS/EU/missing.dat"}, stickDir.path()));
        QVERIFY(log.contains("WARNING USBStatusUtil - Missing item: " + stickDir.path() + "/MAPS/EU/missing.dat"));
    }

    void companionFilesAreRemovedWithoutFollowingLinks()
    {
        QTemporaryDir stickDir, elsewhere;
        QDir(stickDir.path()).mkpath("MAPS/EU");
        touch(stickDir.filePath("._MAPS"));
        touch(stickDir.filePath("MAPS/EU/._tile.dat"));
        touch(stickDir.filePath("MAPS/EU/tile.dat"));
        touch(elsewhere.filePath("._keep"));
        QVERIFY(QFile::link(elsewhere.path(), stickDir.filePath("MAPS/link")));
        USBStatusUtil util("linux");
        await(util.deleteFilesOnUsb(stickDir.path()));
        QVERIFY(!QFile::exists(stickDir.filePath("._MAPS")));
        QVERIFY(!QFile::exists(stickDir.filePath("MAPS/EU/._tile.dat")));
        QVERIFY(QFile::exists(stickDir.filePath("MAPS/EU/tile.dat")));
        QVERIFY(QFile::exists(elsewhere.filePath("._keep")));
    }

    void realLibraryListsThisMachine()
    {
        StorageDeviceDetection binding(QStringLiteral(MIVRA_BIN_DIR "/libstorage_device_detection.so"));
        StorageDeviceDetectionService service(binding, "linux");
        const auto local = service.getLocalStorageDevices();
        QVERIFY(!local.isEmpty());
        const auto home = service.getLocalStorageDevice(QDir::tempPath());
        QVERIFY(home.totalSpace() > 0 && home.availableSpace() >= 0);
        QVERIFY(!home.fileSystem().isEmpty());
        for (const auto &device : service.getUsbStorageDevices())
            QCOMPARE(device.kind(), QStringLiteral("usb"));
    }

    // A real exFAT stick: an image on a loop device, mounted through FUSE,
    // listed by the stand-in library.
    void exfatStick()
    {
        if (::geteuid() != 0 || QStandardPaths::findExecutable("mount.exfat-fuse", {"/usr/sbin", "/sbin"}).isEmpty()
            || !QFile::exists("/dev/fuse"))
            QSKIP("needs root, /dev/fuse and exfat-fuse");
        QTemporaryDir dir;
        const QString image = dir.filePath("stick.img"), mount = dir.filePath("mnt");
        QDir().mkpath(mount);
        QVERIFY(run("truncate", {"-s", "64M", image}));
        QVERIFY(run("/usr/sbin/mkfs.exfat", {"-L", "MAPSTICK", image}));
        QString loop;
        if (!run("losetup", {"--find", "--show", image}, &loop))
            QSKIP("no loop device available here");
        auto detach = qScopeGuard([&] {
            run("umount", {mount});
            run("losetup", {"-d", loop});
        });
        if (!run("/usr/sbin/mount.exfat-fuse", {loop, mount}))
            QSKIP("FUSE mounts are not possible here");

        QFile devices(dir.filePath("devices.json"));
        QVERIFY(devices.open(QIODevice::WriteOnly));
        devices.write(QStringLiteral(R"([{"name":"MAPSTICK","mountingPoint":"%1","fileSystem":"exFAT","isRemovable":true,"usb":true,"kind":"usb"}])")
                          .arg(mount).toUtf8());
        devices.close();
        qputenv("MIVRA_FAKE_STORAGE_DEVICES", devices.fileName().toUtf8());
        StorageDeviceDetection binding(QStringLiteral(MIVRA_BIN_DIR "/fake/libstorage_device_detection.so"));
        StorageDeviceDetectionService service(binding, "linux");
        USBStatusUtil util("linux");
        auto verdict = [&](qint64 content) {
            const auto sticks = service.getUsbStorageDevices();
            return sticks.size() == 1 ? await(util.checkUsbStatus(sticks[0], content, HeadUnit::kamet21))
                                      : USBStatus::none;
        };
        const auto sticks = service.getUsbStorageDevices();
        QCOMPARE(sticks.size(), 1);
        QCOMPARE(sticks[0].totalSpace(), 64LL * 1024 * 1024);

        QCOMPARE(verdict(10'000'000), USBStatus::allGood);
        QCOMPARE(verdict(60'000'000), USBStatus::notEnoughCapacity);
        QVERIFY(QDir(mount).mkdir("maps"));
        QCOMPARE(verdict(10'000'000), USBStatus::isNotEmpty);
        QVERIFY(QDir(mount).rmdir("maps"));
        QVERIFY(run("umount", {mount}));
        QVERIFY(run("/usr/sbin/mount.exfat-fuse", {"-o", "ro", loop, mount}));
        QCOMPARE(verdict(10'000'000), USBStatus::notWritable);
    }
};

QTEST_GUILESS_MAIN(TestUsbStatusUtil)
#include "test_usb_status_util.moc"
