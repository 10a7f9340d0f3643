#include "canned_storage_library.h"
#include "validations/download_validations.h"

#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

namespace {

StorageDevice disk(const QString &mount, qint64 free)
{
    return StorageDevice(std::nullopt, mount, "ext4", 10'000, free, USBStatus::none, false, "disk");
}

} // namespace

class TestDownloadValidations : public QObject
{
    Q_OBJECT

private slots:
    void space_data()
    {
        QTest::addColumn<QString>("os");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<int>("expected"); // position of the result

        QTest::newRow("fits") << "linux" << "/home/ana/Downloads" << qint64(999) << 0;
        QTest::newRow("exactly the free space") << "linux" << "/home/ana/Downloads" << qint64(1000) << 2;
        QTest::newRow("more than free") << "linux" << "/home/ana/Downloads" << qint64(5000) << 2;
        QTest::newRow("windows path without drive") << "windows" << "\\\\server\\share" << qint64(1) << 3;
        QTest::newRow("windows path on no listed disk") << "windows" << "Q:\\maps" << qint64(1) << 4;
        QTest::newRow("unsupported system") << "haiku" << "/home" << qint64(1) << 4;
    }

    void space()
    {
        QFETCH(QString, os);
        QFETCH(QString, folder);
        QFETCH(qint64, bytes);
        QFETCH(int, expected);
        CannedLibrary library;
        library.local = listOf({disk("/", 50), disk("/home", 1000), disk("C:\\", 1000)});
        DownloadValidations validations(std::make_shared<StorageDeviceDetectionService>(library, os));
        QCOMPARE(int(validations.hasEnoughSpace(folder, bytes)), expected);
        const int local = int(validations.isLocalDisk(folder));
        QCOMPARE(local, expected == 2 ? 0 : expected);
    }

    void touch()
    {
        CannedLibrary library;
        DownloadValidations validations(std::make_shared<StorageDeviceDetectionService>(library, "linux"));
        QTemporaryDir dir;
        QCOMPARE(validations.touch(dir.path()), DownloadValidatorResult::dwnl_0);
        QVERIFY(!QFile::exists(dir.filePath("mivra.touch")));
        QCOMPARE(validations.touch(dir.filePath("missing")), DownloadValidatorResult::dwnl_1);
        QCOMPARE(validations.touch("/proc"), DownloadValidatorResult::dwnl_1); // read-only even for root
        if (::geteuid() != 0) {
            QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
            QCOMPARE(validations.touch(dir.path()), DownloadValidatorResult::dwnl_1);
            QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
    }
};

QTEST_MAIN(TestDownloadValidations)
#include "test_download_validations.moc"
