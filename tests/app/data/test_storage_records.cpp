/*
 * Checks the rules that decide which USB stick fits: file system names, the file systems a head
 * unit reads on each platform, the decoding of a storage device, the recommended stick size and
 * the conversion from bytes. The platform is passed in as a plain string such as "windows" or
 * "macos", so the rules of each system are tested on any machine. Size conversion and
 * recommendation meet in one row, where a byte count converted for Windows picks the stick.
 */
#include "data/head_unit.h"
#include "data/storage_device.h"
#include "data/usb_capacity_recommendation.h"
#include "exceptions/decoding_exception.h"
#include "utils/file_size_converter.h"

#include <QJsonDocument>
#include <QtTest>

class TestStorageRecords : public QObject
{
    Q_OBJECT

private slots:
    // Letter case does not matter in these names. "msdos" means FAT32 only for macOS; the same
    // text with "windows" gives unknown, and so does a name that is not supported.
    void fileSystemFromString_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("os");
        // The enum travels as int, so the column needs no metatype for FileSystem.
        QTest::addColumn<int>("expected");
        QTest::newRow("FAT32") << "FAT32"
                               << "windows" << int(FileSystem::fat32);
        QTest::newRow("Fat32") << "Fat32"
                               << "linux" << int(FileSystem::fat32);
        QTest::newRow("fat32") << "fat32"
                               << "macos" << int(FileSystem::fat32);
        QTest::newRow("exFAT") << "exFAT"
                               << "linux" << int(FileSystem::exfat);
        QTest::newRow("NTFS") << "NTFS"
                              << "windows" << int(FileSystem::ntfs);
        QTest::newRow("msdos on macOS") << "msdos"
                                        << "macos" << int(FileSystem::fat32);
        QTest::newRow("MSDOS on macOS") << "MSDOS"
                                        << "macos" << int(FileSystem::fat32);
        QTest::newRow("msdos on Windows") << "msdos"
                                          << "windows" << int(FileSystem::unknown);
        QTest::newRow("FAT16") << "FAT16"
                               << "linux" << int(FileSystem::unknown);
        QTest::newRow("ext4") << "ext4"
                              << "linux" << int(FileSystem::unknown);
        QTest::newRow("empty") << ""
                               << "linux" << int(FileSystem::unknown);
    }

    void fileSystemFromString()
    {
        QFETCH(QString, text);
        QFETCH(QString, os);
        QFETCH(int, expected);
        QCOMPARE(int(FileSystems::fromString(text, os)), expected);
    }

    void headUnitFileSystems()
    {
        // The list is kept by hand, so a new head unit is covered only once it is added here.
        for (auto hu : {HeadUnit::delvi2, HeadUnit::sarno, HeadUnit::sarnoMid, HeadUnit::vesk, HeadUnit::veskEvo,
                        HeadUnit::tamin, HeadUnit::taminEvo, HeadUnit::kamet18, HeadUnit::kamet21, HeadUnit::kamet22,
                        HeadUnit::na, HeadUnit::unknown}) {
            // first() needs a list that is not empty, so even na and unknown must have at least
            // FAT32, and FAT32 must come first.
            QCOMPARE(HeadUnits::fileSystems(hu).first(), FileSystem::fat32); // every head unit reads FAT32
            // The way there and back only works if no two of these head units share a wire name,
            // with na and unknown included.
            QCOMPARE(HeadUnits::fromWireName(HeadUnits::wireName(hu)), hu);
        }
        // The same head unit gets NTFS with Windows and Linux but not with macOS, so the platform
        // narrows what the head unit could read. The order is part of the expected text.
        QCOMPARE(FileSystems::formattedFileSystems(
                     HeadUnits::fileSystemsByHeadUnitAndPlatform(HeadUnit::kamet22, "windows")),
                 QStringLiteral("FAT32, EXFAT, NTFS"));
        QCOMPARE(FileSystems::formattedFileSystems(
                     HeadUnits::fileSystemsByHeadUnitAndPlatform(HeadUnit::kamet22, "macos")),
                 QStringLiteral("FAT32, EXFAT"));
        QCOMPARE(FileSystems::formattedFileSystems(
                     HeadUnits::fileSystemsByHeadUnitAndPlatform(HeadUnit::kamet22, "linux")),
                 QStringLiteral("FAT32, EXFAT, NTFS"));
        QCOMPARE(FileSystems::formattedFileSystems(
                     HeadUnits::fileSystemsByHeadUnitAndPlatform(HeadUnit::vesk, "linux")),
                 QStringLiteral("FAT32"));
    }

    void storageDeviceDecoding()
    {
        // The text is compact and has its keys in the order toJson writes them, because it is
        // compared byte for byte further down.
        const QByteArray
            json = R"({"name":null,"mountingPoint":"/media/ana/STICK","fileSystem":"exfat",)"
                   R"("totalSpace":-1,"availableSpace":31914983424,"usbStatus":"none","isRemovable":true,"kind":"usb",)"
                   R"("isReadOnly":true})";
        const auto device = StorageDevice::fromJson(QJsonDocument::fromJson(json).object());
        // A null name becomes an empty optional and not an empty string, which lets toJson write
        // null again.
        QCOMPARE(device.name(), std::nullopt);
        // A negative size is passed through unchanged and is not refused, unlike the contentLength
        // of an update.
        QCOMPARE(device.totalSpace(), -1);
        QCOMPARE(device.toJson(), json);
        QJsonObject withoutStatus = QJsonDocument::fromJson(json).object();
        withoutStatus.remove("usbStatus");
        QVERIFY_THROWS_EXCEPTION(DecodingException, StorageDevice::fromJson(withoutStatus));
        QJsonObject unknownStatus = QJsonDocument::fromJson(json).object();
        // An unknown status word is refused, whereas an unknown file system name in
        // fileSystemFromString has a value of its own.
        unknownStatus["usbStatus"] = "great";
        QVERIFY_THROWS_EXCEPTION(DecodingException, StorageDevice::fromJson(unknownStatus));
        QVERIFY(device.isReadOnly());
        QJsonObject olderAnswer = QJsonDocument::fromJson(json).object(); // a library that does not tell
        olderAnswer.remove("isReadOnly");
        // An absent isReadOnly key counts as false and is no error, while usbStatus is required.
        QVERIFY(!StorageDevice::fromJson(olderAnswer).isReadOnly());
    }

    // Each lower bound belongs to the larger stick: 10.39 still gives 16, 10.4 gives 32 and 20.8
    // gives 64.
    void capacityRecommendation_data()
    {
        QTest::addColumn<double>("gigabytes");
        QTest::addColumn<double>("stick");
        QTest::newRow("small") << 0.5 << 16.0;
        QTest::newRow("just below 10.4") << 10.39 << 16.0;
        QTest::newRow("10.4") << 10.4 << 32.0;
        // Windows counts 2^30 bytes to the gigabyte, so 12e9 bytes are about 11.18 GB, which lies
        // past 10.4 and gives 32.
        QTest::newRow("12e9 bytes on Windows") << FileSizeConverter("windows").fromByteToGB(12e9) << 32.0;
        QTest::newRow("20.8") << 20.8 << 64.0;
        QTest::newRow("just below 665.6") << 665.5 << 1024.0;
    }

    void capacityRecommendation()
    {
        QFETCH(double, gigabytes);
        QFETCH(double, stick);
        QCOMPARE(USBCapacityRecommendation::getRecommendation(gigabytes), stick);
    }

    void capacityBeyondRangesFails()
    {
        // The upper bound is exclusive: 665.5 still gives 1024, but 665.6 has no stick and throws.
        QVERIFY_THROWS_EXCEPTION(AppException, USBCapacityRecommendation::getRecommendation(665.6));
    }

    void sizeConversion()
    {
        // macOS counts 10^9 bytes to the gigabyte. Windows divides by 1073741824, which turns the
        // same 1e9 bytes into 0.93, and Linux also counts in steps of 1024.
        QCOMPARE(FileSizeConverter("macos").formatGB(1e9), QStringLiteral("1.00 GB"));
        QCOMPARE(FileSizeConverter("windows").formatGB(1e9), QStringLiteral("0.93 GB"));
        QCOMPARE(FileSizeConverter("linux").fromByteToMB(1048576), 1.0);
    }
};

QTEST_GUILESS_MAIN(TestStorageRecords)
#include "test_storage_records.moc"
