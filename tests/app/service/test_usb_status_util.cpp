#include "coro_test.h"
#include "data/mounted_device_size.h"
#include "data/storage_device_detection.h"
#include "faulty_stick_mount.h"
#include "log_collector.h"
#include "scratch_mount.h"
#include "service/storage_device_detection_service.h"
#include "service/usb_status_util.h"
#include "test_files.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// Describes a removable USB stick whose sizes are free to choose and need not fit the folder at
// the mount point. That lets a test claim 32 GB on a small temporary folder.
StorageDevice stick(const QString &mount, const QString &fileSystem, qint64 total, qint64 free, bool readOnly = false)
{
    return StorageDevice(QString("STICK"), mount, fileSystem, total, free, USBStatus::none, true, "usb", readOnly);
}

// Leaves an empty file. The expected "0 bytes" in the log and the empty package entry further down
// rely on that.
void touch(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
}

} // namespace

class TestUsbStatusUtil : public QObject
{
    Q_OBJECT

private slots:
    void writeProbeLeavesAUsersFileAlone()
    {
        QTemporaryDir stick;
        // A user's file may bear a name the write probe could choose. The probe must neither
        // overwrite nor delete it, and the listing at the end shows that it leaves no file of its
        // own behind.
        QFile own(stick.filePath("mivra.touch"));
        QVERIFY(own.open(QIODevice::WriteOnly));
        own.write("the user's notes");
        own.close();
        QVERIFY(USBStatusUtil::isWritable(stick.path()));
        QVERIFY(own.open(QIODevice::ReadOnly));
        QCOMPARE(own.readAll(), QByteArray("the user's notes"));
        QCOMPARE(QDir(stick.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"mivra.touch"});
    }

    void verdicts_data()
    {
        QTest::addColumn<QString>("fileSystem");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<qint64>("free");
        QTest::addColumn<qint64>("content"); // -1: unknown
        QTest::addColumn<int>("headUnit");
        QTest::addColumn<QString>("entry"); // created on the stick
        QTest::addColumn<bool>("readOnly"); // as the device library reports it
        QTest::addColumn<int>("expected");
        // The head unit travels as an int, so the table needs no registered enum type; verdicts()
        // turns it back.
        const int kamet21 = int(HeadUnit::kamet21), vesk = int(HeadUnit::vesk);
        QTest::newRow("all good") << "exFAT" << 32'000'000'000LL << 31'900'000'000LL << 12'000'000'000LL << kamet21
                                  << "" << false << int(USBStatus::allGood);
        QTest::newRow("unknown total") << "exFAT" << -1LL << 100LL << 10LL << kamet21 << "" << false
                                       << int(USBStatus::unexpectedError);
        QTest::newRow("unknown free") << "exFAT" << 100LL << -1LL << 10LL << kamet21 << "" << false
                                      << int(USBStatus::unexpectedError);
        // 16e9 is more than 12e9, yet the stick is refused: the required capacity is larger than
        // the bare content. The first row, with 32e9 for the same content, passes.
        QTest::newRow("16 GB stick for 12e9 bytes")
            << "FAT32" << 16'000'000'000LL << 16'000'000'000LL << 12'000'000'000LL << kamet21 << "" << false
            << int(USBStatus::notEnoughCapacity);
        // An unknown size is not taken as zero, which would let a stick of this capacity pass.
        QTest::newRow("unknown update size") << "FAT32" << 16'000'000'000LL << 16'000'000'000LL << -1LL << kamet21 << ""
                                             << false << int(USBStatus::notEnoughCapacity);
        // From here on the content is a single byte, so capacity cannot decide and the verdict
        // comes from the property the row is named after.
        QTest::newRow("ext4") << "ext4" << 64'000'000'000LL << 64'000'000'000LL << 1LL << kamet21 << "" << false
                              << int(USBStatus::unsupportedFormat);
        // The pair to the first row: exFAT is accepted for kamet21 but not for vesk.
        QTest::newRow("exFAT on an older head unit") << "exFAT" << 64'000'000'000LL << 64'000'000'000LL << 1LL << vesk
                                                     << "" << false << int(USBStatus::unsupportedFormat);
        // Nothing is created on the stick, so the share of used space alone makes it count as not
        // empty. The rows below have 95 % free, which is enough to pass this check.
        QTest::newRow("85 % free") << "FAT32" << 100'000'000LL << 85'000'000LL << 1LL << kamet21 << "" << false
                                   << int(USBStatus::isNotEmpty);
        QTest::newRow("a folder on it") << "FAT32" << 100'000'000LL << 95'000'000LL << 1LL << kamet21 << "maps/"
                                        << false << int(USBStatus::isNotEmpty);
        QTest::newRow("only system entries") << "FAT32" << 100'000'000LL << 95'000'000LL << 1LL << kamet21
                                             << "System Volume Information/" << false << int(USBStatus::allGood);
        // The temporary folder itself can be written to, so this verdict has to come from the flag
        // in the device record.
        QTest::newRow("mounted read-only")
            << "FAT32" << 100'000'000LL << 95'000'000LL << 1LL << kamet21 << "" << true << int(USBStatus::notWritable);
        QTest::newRow("hidden file") << "FAT32" << 100'000'000LL << 95'000'000LL << 1LL << kamet21 << ".Trashes"
                                     << false << int(USBStatus::allGood);
        // Another check of the same stick probing it for writability at that moment.
        QTest::newRow("another check's probe file")
            << "FAT32" << 100'000'000LL << 95'000'000LL << 1LL << kamet21 << "mivra.0123456789abcdef.touch" << false
            << int(USBStatus::allGood);
        // The probe name in the row above has sixteen hexadecimal digits in the middle. "notes"
        // does not fit that pattern, so this file belongs to the user and the stick is not empty.
        QTest::newRow("a user's file named like a probe") << "FAT32" << 100'000'000LL << 95'000'000LL << 1LL << kamet21
                                                          << "mivra.notes.touch" << false << int(USBStatus::isNotEmpty);
    }

    void verdicts()
    {
        QFETCH(QString, fileSystem);
        QFETCH(qint64, total);
        QFETCH(qint64, free);
        QFETCH(qint64, content);
        QFETCH(int, headUnit);
        QFETCH(QString, entry);
        QFETCH(bool, readOnly);
        QFETCH(int, expected);
        QTemporaryDir mount;
        // A trailing slash in the table asks for a folder, anything else for an empty file, and an
        // empty text leaves the stick bare.
        if (entry.endsWith('/'))
            QDir(mount.path()).mkpath(entry);
        else if (!entry.isEmpty())
            touch(mount.filePath(entry));
        USBStatusUtil util("linux");
        // A negative content in the table stands for an unknown size and is passed on as an empty
        // optional.
        const auto verdict = await(util.checkUsbStatus(stick(mount.path(), fileSystem, total, free, readOnly),
                                                       content < 0 ? std::nullopt : std::optional<qint64>(content),
                                                       HeadUnit(headUnit)));
        QCOMPARE(int(verdict), expected);
        QVERIFY(!QFile::exists(mount.filePath("mivra.touch")));
    }

    void aFileSystemLargerThanItsDeviceIsRefused_data()
    {
        QTest::addColumn<qint64>("claimed"); // MiB
        QTest::addColumn<qint64>("device");  // MiB; 0: no block device
        QTest::addColumn<int>("expected");
        // The file system claims 67108864 bytes, but the device under it has 16777216, so data
        // past the first quarter would have nowhere to go.
        QTest::newRow("claims 64 MiB on 16 MiB") << 64LL << 16LL << int(USBStatus::falseCapacity);
        QTest::newRow("claims what it has") << 64LL << 64LL << int(USBStatus::allGood);
        // Without a block device there is nothing to compare the claim with, and that must not
        // count against the stick.
        QTest::newRow("no block device under it") << 64LL << 0LL << int(USBStatus::allGood);
    }

    // A stick's file system that claims more than the device under it holds
    // would lose what goes past the device's end: refused before the copy.
    void aFileSystemLargerThanItsDeviceIsRefused()
    {
        QFETCH(qint64, claimed);
        QFETCH(qint64, device);
        QFETCH(int, expected);
        const qint64 mib = 1024 * 1024;
        FaultyStickMount mount({.capacity = claimed * mib, .deviceSize = device * mib});
        if (!mount.isMounted())
            QSKIP(qPrintable(mount.skipReason()));
        USBStatusUtil util("linux");
        // All claimed space is also free, the format is supported and the content is just 1 MiB,
        // so the false capacity is the one reason left to refuse.
        const StorageDevice chosen = stick(mount.path(), "FAT32", claimed * mib, claimed * mib, false);
        QCOMPARE(int(await(util.checkUsbStatus(chosen, mib, HeadUnit::kamet21))), expected);
        // Checks the measured size on its own as well: the verdict alone would not show whether a
        // missing device is reported as unknown or as zero.
        QCOMPARE(mountedDeviceSize(mount.path()), device > 0 ? std::optional<qint64>(device * mib) : std::nullopt);
    }

    void noStickIsUnexpected()
    {
        USBStatusUtil util("linux");
        // No stick chosen is answered with a verdict, not with an exception.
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
        // The listing names a folder and a file, and both must be found on the stick.
        QVERIFY(util.verifyUSBFiles({"MAPS/", "MAPS/EU/tile.dat"}, stickDir.path()));
        QVERIFY(
            log.contains("INFO USBStatusUtil - Found file: " + stickDir.path() + "/MAPS/EU/tile.dat with (0 bytes.)"));
        // One missing item fails the whole check, even though the other one is there. The log
        // names the missing path in full, so the user can be told which it was.
        QVERIFY(!util.verifyUSBFiles({"MAPS/EU/tile.dat", "MAPS/EU/missing.dat"}, stickDir.path()));
        QVERIFY(log.contains("WARNING USBStatusUtil - Missing item: " + stickDir.path() + "/MAPS/EU/missing.dat"));
    }

    // After the copy each entry must be there as it is in the package: of its
    // kind, and a file of its size (a later entry of one name would have replaced it).
    void filesAfterUnpackingByKindAndSize_data()
    {
        QTest::addColumn<QString>("listing"); // as the unpacker lists the package
        QTest::addColumn<QString>("problem"); // empty: complete
        // Fits what the test lays out: tile.dat holds "tiles", which is 5 bytes, and "empty" has
        // none. A size of 0 is a valid size and must not be read as missing.
        QTest::newRow("as in the package") << "D 0 MAPS/\nF 5 MAPS/tile.dat\nF 0 MAPS/empty"
                                           << "";
        // The listing says 3000000 bytes where the stick has 5, as after a copy that broke off or
        // was overwritten.
        QTest::newRow("a file of another size") << "F 3000000 MAPS/tile.dat"
                                                << "Item of another size: ";
        // MAPS exists, but as a folder. Looking for the name alone would accept it, so the kind is
        // compared too; the next row is the reverse case.
        QTest::newRow("a folder where a file was") << "F 0 MAPS"
                                                   << "Item of another kind: ";
        QTest::newRow("a file where a folder was") << "D 0 MAPS/tile.dat/"
                                                   << "Item of another kind: ";
        QTest::newRow("missing") << "F 5 MAPS/other.dat"
                                 << "Missing item: ";
    }

    void filesAfterUnpackingByKindAndSize()
    {
        QFETCH(QString, listing);
        QFETCH(QString, problem);
        QTemporaryDir stickDir;
        QDir(stickDir.path()).mkpath("MAPS");
        QVERIFY(writeFile(stickDir.filePath("MAPS/tile.dat"), "tiles"));
        touch(stickDir.filePath("MAPS/empty"));
        LogCollector log;
        const bool complete = USBStatusUtil("linux").verifyUSBEntries(ArchiveEntry::fromListing(listing),
                                                                      stickDir.path());
        QCOMPARE(complete, problem.isEmpty());
        // A complete stick is judged by the return value alone; for the others the warning must
        // also name the right reason, since a false result could come from another check.
        if (!problem.isEmpty())
            QVERIFY2(log.lines().join('\n').contains("WARNING USBStatusUtil - " + problem),
                     qPrintable(log.lines().join('\n')));
    }

    // "._" files the package itself holds are part of the update.
    void companionFilesOfThePackageStay()
    {
        QTemporaryDir stickDir;
        QDir(stickDir.path()).mkpath("MAPS");
        touch(stickDir.filePath("MAPS/._own.dat"));
        touch(stickDir.filePath("MAPS/._left.dat"));
        USBStatusUtil util("linux");
        // The listing spells the path maps/._OWN.dat while the stick has MAPS/._own.dat. They must
        // count as the same file, because FAT and exFAT do not tell upper from lower case.
        await(util.deleteFilesOnUsb(stickDir.path(), ArchiveEntry::fromListing("D 0 MAPS/\nF 0 maps/._OWN.dat")));
        QVERIFY(QFile::exists(stickDir.filePath("MAPS/._own.dat")));
        QVERIFY(!QFile::exists(stickDir.filePath("MAPS/._left.dat")));
    }

    // Before every copy the stick at the mount point is checked in full; a
    // copy made again goes only onto the stick the first one started on,
    // which may hold nothing but what that copy left.
    void checkBeforeCopy_data()
    {
        QTest::addColumn<bool>("again");      // an earlier copy started on the stick first mounted
        QTest::addColumn<bool>("swapped");    // another stick is mounted there by now
        QTest::addColumn<QString>("entries"); // on the stick now
        QTest::addColumn<int>("expected");
        const int good = int(USBStatus::allGood), notEmpty = int(USBStatus::isNotEmpty),
                  unexpected = int(USBStatus::unexpectedError);
        QTest::newRow("first copy, empty") << false << false << "" << good;
        // The same folder that is fine when a copy is made again is not fine here: without an
        // earlier copy, it cannot be that copy's remains.
        QTest::newRow("first copy, the package's folder already there") << false << false << "MAPS/" << notEmpty;
        // Case does not matter here either: "maps/EU/" passes as a package folder beside "MAPS/".
        // ACTIVATION/ has no entry of its own in the list and counts as the parent of zun.bin.
        QTest::newRow("again, what the first copy left") << true << false << "MAPS/,maps/EU/,ACTIVATION/" << good;
        QTest::newRow("again, something else too") << true << false << "MAPS/,holiday.jpg" << notEmpty;
        QTest::newRow("again, another stick holding files") << true << true << "holiday.jpg" << unexpected;
        // An empty stick would pass every other check. It is refused because it is not the one the
        // first copy started on.
        QTest::newRow("again, another empty stick") << true << true << "" << unexpected;
    }

    void checkBeforeCopy()
    {
        QFETCH(bool, again);
        QFETCH(bool, swapped);
        QFETCH(QString, entries);
        QFETCH(int, expected);
        // A mount of its own is needed, since plain temporary folders share one file system and
        // could not be told apart as two sticks.
        ScratchMount first(ScratchMount::Kind::tmpfs, 1024 * 1024);
        if (!first.isMounted())
            QSKIP(qPrintable(first.skipReason()));
        const std::optional<StickIdentity> earlier = StickIdentity::read(first.path());
        QVERIFY(earlier);
        std::optional<ScratchMount> other;
        if (swapped) {
            // If the first mount were taken down before this, the kernel could give its device
            // number to the new one, and the swap could go unnoticed.
            other.emplace(ScratchMount::Kind::tmpfs, 1024 * 1024); // while the first holds its device number
            QVERIFY(first.unmount());
            // Moves the second mount to the old path, so the path stays the same and just the
            // stick behind it changes.
            QVERIFY(ScratchMount::run("mount", {"--move", other->path(), first.path()}));
        }
        // The casts to void give both branches the same type, which the conditional operator needs
        // because touch returns nothing.
        for (const auto &entry : entries.split(',', Qt::SkipEmptyParts))
            entry.endsWith('/') ? void(QDir(first.path()).mkpath(entry)) : touch(first.path() + "/" + entry);
        USBStatusUtil util("linux");
        const CopyStickVerdict verdict = await(
            util.checkBeforeCopy(stick(first.path(), "exFAT", 32'000'000'000LL, 31'900'000'000LL), 1'000'000'000LL,
                                 HeadUnit::kamet21, again ? earlier : std::nullopt,
                                 {"MAPS/", "MAPS/EU/tile.dat", "ACTIVATION/zun.bin"}));
        // Undone before the comparisons, because a failing QCOMPARE returns at once and would
        // leave the moved mount behind.
        if (swapped)
            ScratchMount::run("umount", {first.path()});
        QCOMPARE(int(verdict.status), expected);
        // The identity comes with a refusal as well, so it is available whatever the status says.
        QVERIFY(verdict.identity);
        // Compared with the one read before the swap: it must stay equal while the same stick is
        // mounted, even after files were added to it.
        QCOMPARE(verdict.identity->isSameStick(*earlier), !swapped);
    }

    void companionFilesAreRemovedWithoutFollowingLinks()
    {
        QTemporaryDir stickDir, elsewhere;
        QDir(stickDir.path()).mkpath("MAPS/EU");
        touch(stickDir.filePath("._MAPS"));
        touch(stickDir.filePath("MAPS/EU/._tile.dat"));
        touch(stickDir.filePath("MAPS/EU/tile.dat"));
        touch(elsewhere.filePath("._keep"));
        // The link leads out of the stick to a folder that holds a "._" file. A clean-up that
        // entered linked folders would delete that file, which is not on the stick at all.
        QVERIFY(QFile::link(elsewhere.path(), stickDir.filePath("MAPS/link")));
        USBStatusUtil util("linux");
        // Without a package listing no "._" name is spared, at the top or in deeper folders, while
        // the ordinary tile.dat stays.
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
        // The temporary folder exists on every machine, so some mounted device must own it,
        // whatever the disks are called.
        const auto home = service.getLocalStorageDevice(QDir::tempPath());
        QVERIFY(home.totalSpace() > 0 && home.availableSpace() >= 0);
        QVERIFY(!home.fileSystem().isEmpty());
        // Most test machines have no stick plugged in; the loop then has nothing to check and the
        // test still passes.
        for (const auto &device : service.getUsbStorageDevices())
            QCOMPARE(device.kind(), QStringLiteral("usb"));
    }

    // The real library on an exFAT image mounted through FUSE: the label comes
    // from libblkid where udev has no link for it, a read-only mount says so.
    void realLibraryNamesAndFlagsAStick()
    {
        ScratchMount mount(ScratchMount::Kind::exfat, 64 * 1024 * 1024, "MAP STICK");
        if (!mount.isMounted())
            QSKIP(qPrintable(mount.skipReason()));
        StorageDeviceDetection binding(QStringLiteral(MIVRA_BIN_DIR "/libstorage_device_detection.so"));
        StorageDeviceDetectionService service(binding, "linux");
        // Asks the library anew on each call, so the second call sees the mount after it has
        // become read-only. An empty result means the mount point was not listed.
        auto listed = [&]() -> std::optional<StorageDevice> {
            for (const auto &device : service.getStorageDevices())
                if (device.mountingPoint() == mount.path())
                    return device;
            return std::nullopt;
        };
        auto device = listed();
        QVERIFY(device);
        QCOMPARE(device->name(), QStringLiteral("MAP STICK"));
        QCOMPARE(device->fileSystem(), QStringLiteral("exFAT"));
        // The image hangs on a loop device, so the real library does not take it for a USB stick.
        // The search therefore goes through the list of all devices.
        QCOMPARE(device->kind(), QStringLiteral("loop"));
        QVERIFY(!device->isReadOnly());
        QVERIFY(mount.remount({"ro"}));
        device = listed();
        QVERIFY(device);
        QVERIFY(device->isReadOnly());
    }

    // The stand-in sorts devices into the USB and local lists as the real one
    // does: a USB hard disk is in both, a stick only in the first.
    void standInListsLikeTheRealLibrary()
    {
        QTemporaryDir dir;
        QDir(dir.path()).mkpath("stick");
        QDir(dir.path()).mkpath("disk");
        // %1 becomes the temporary folder in both USB entries. Whether a device is on USB can be
        // seen from its sysfs path, and isRemovable separates the stick from the hard disk.
        QVERIFY(writeFile(dir.filePath("devices.json"), QStringLiteral(R"([
            {"name":"STICK","mountingPoint":"%1/stick","fileSystem":"FAT32","isRemovable":true,
             "sysfs":"/sys/devices/pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host6/target6:0:0/6:0:0:0/block/sdb/sdb1"},
            {"name":"Backup","mountingPoint":"%1/disk","fileSystem":"NTFS","isRemovable":false,
             "sysfs":"/sys/devices/pci0000:00/0000:00:14.0/usb4/4-2/4-2:1.0/host7/target7:0:0/7:0:0:0/block/sdc/sdc1"},
            {"mountingPoint":"/","fileSystem":"ext4",
             "sysfs":"/sys/devices/pci0000:00/0000:00:1d.0/0000:3d:00.0/nvme/nvme0/nvme0n1/nvme0n1p2"}])")
                                                            .arg(dir.path())
                                                            .toUtf8()));
        // Set before the library is loaded, so the list is in place whenever the library looks for
        // it. The variable stays set for the process, and a later test has to put its own file
        // there.
        qputenv("MIVRA_FAKE_STORAGE_DEVICES", dir.filePath("devices.json").toUtf8());
        StorageDeviceDetection binding(QStringLiteral(MIVRA_BIN_DIR "/fake/libstorage_device_detection.so"));
        StorageDeviceDetectionService service(binding, "linux");
        // Shortens mount points to their last component, so the expected lists need no temporary
        // path. For "/" that component is empty, which is the "" expected in the local list.
        auto mounts = [](const QList<StorageDevice> &devices) {
            QStringList points;
            for (const auto &device : devices)
                points << QFileInfo(device.mountingPoint()).fileName();
            return points;
        };
        QCOMPARE(mounts(service.getUsbStorageDevices()), (QStringList{"stick", "disk"}));
        QCOMPARE(mounts(service.getLocalStorageDevices()), (QStringList{"disk", ""}));
        QCOMPARE(service.getUsbStorageDevices().first().kind(), QStringLiteral("usb"));
        QVERIFY(service.getUsbStorageDevices().first().totalSpace() > 0); // from statvfs
    }

    // A real exFAT stick: an image on a loop device, mounted through FUSE,
    // listed by the stand-in library as a USB stick.
    void exfatStick()
    {
        ScratchMount mount(ScratchMount::Kind::exfat, 64 * 1024 * 1024);
        if (!mount.isMounted())
            QSKIP(qPrintable(mount.skipReason()));
        QTemporaryDir dir;
        QVERIFY(
            writeFile(dir.filePath("devices.json"),
                      QStringLiteral(
                          R"([{"name":"MAPSTICK","mountingPoint":"%1","fileSystem":"exFAT","isRemovable":true,)"
                          R"("sysfs":"/sys/devices/pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host6/block/sdb/sdb1"}])")
                          .arg(mount.path())
                          .toUtf8()));
        qputenv("MIVRA_FAKE_STORAGE_DEVICES", dir.filePath("devices.json").toUtf8());
        StorageDeviceDetection binding(QStringLiteral(MIVRA_BIN_DIR "/fake/libstorage_device_detection.so"));
        StorageDeviceDetectionService service(binding, "linux");
        USBStatusUtil util("linux");
        // Lists the sticks again for each verdict, so changes to the mount are seen. If there is
        // not exactly one stick the result is none, which matches no expectation below.
        auto verdict = [&](qint64 content) {
            const auto sticks = service.getUsbStorageDevices();
            return sticks.size() == 1 ? await(util.checkUsbStatus(sticks[0], content, HeadUnit::kamet21))
                                      : USBStatus::none;
        };
        const auto sticks = service.getUsbStorageDevices();
        QCOMPARE(sticks.size(), 1);
        QCOMPARE(sticks[0].totalSpace(), 64LL * 1024 * 1024);

        QCOMPARE(verdict(10'000'000), USBStatus::allGood);
        // The image has 67108864 bytes, more than the 60000000 asked for, but the required
        // capacity exceeds the content, so the stick is refused. 10000000 leaves enough room.
        QCOMPARE(verdict(60'000'000), USBStatus::notEnoughCapacity);
        QVERIFY(QDir(mount.path()).mkdir("maps"));
        QCOMPARE(verdict(10'000'000), USBStatus::isNotEmpty);
        // The folder must go before the read-only step, or the stick would have two reasons to be
        // refused and the last verdict could be the wrong one.
        QVERIFY(QDir(mount.path()).rmdir("maps"));
        QVERIFY(mount.remount({"ro"}));
        QVERIFY(service.getUsbStorageDevices().first().isReadOnly()); // from the mount table
        QCOMPARE(verdict(10'000'000), USBStatus::notWritable);
    }
};

// Runs with an event loop but without a display. The moc file is included below because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestUsbStatusUtil)
#include "test_usb_status_util.moc"
