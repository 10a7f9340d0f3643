/*
 * Tests the checks made on a download folder: whether it is on a local disk, whether that disk has
 * enough room, and whether a file can be written there. Disks come from a canned library, so the
 * space rows don't depend on the machine, while the write probe runs on real temporary folders and
 * must leave them as it found them. The last table ties each result to the message key shown for
 * it.
 */
#include "canned_storage_library.h"
#include "validations/download_validations.h"

#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

namespace {

void writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Mount point and free bytes are what the rows depend on; the total and the other values are the
// same for each disk.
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
        // The number is the place in the enum, not the number in the enumerator's name: 2 is
        // dwnl_4, not enough space, and 4 is dwnl_9.
        QTest::addColumn<int>("expected"); // position of the result

        QTest::newRow("fits") << "linux"
                              << "/home/ana/Downloads" << qint64(999) << 0;
        // The boundary counts as too little: 1000 bytes onto 1000 free gives 2, while 999 fits.
        QTest::newRow("exactly the free space") << "linux"
                                                << "/home/ana/Downloads" << qint64(1000) << 2;
        QTest::newRow("more than free") << "linux"
                                        << "/home/ana/Downloads" << qint64(5000) << 2;
        QTest::newRow("windows path without drive") << "windows"
                                                    << "\\\\server\\share" << qint64(1) << 3;
        QTest::newRow("windows path on no listed disk") << "windows"
                                                        << "Q:\\maps" << qint64(1) << 4;
        QTest::newRow("unsupported system") << "haiku"
                                            << "/home" << qint64(1) << 4;
    }

    void space()
    {
        QFETCH(QString, os);
        QFETCH(QString, folder);
        QFETCH(qint64, bytes);
        QFETCH(int, expected);
        CannedLibrary library;
        // "/" and "/home" both contain /home/ana/Downloads. The closer mount has to be used: on
        // "/" with 50 bytes free the row with 999 bytes would be refused, but on "/home" with 1000
        // it fits.
        library.local = listOf({disk("/", 50), disk("/home", 1000), disk("C:\\", 1000)});
        DownloadValidations validations(std::make_shared<StorageDeviceDetectionService>(library, os));
        QCOMPARE(int(validations.hasEnoughSpace(folder, bytes)), expected);
        const int local = int(validations.isLocalDisk(folder));
        // isLocalDisk doesn't look at the size, so a folder refused for lack of space (2) is still
        // on a local disk (0). The other results are the same for both methods.
        QCOMPARE(local, expected == 2 ? 0 : expected);
    }

    void touch_data()
    {
        QTest::addColumn<QString>("existing"); // what the folder holds under the probe's plain name
        QTest::addColumn<QString>("folder");   // relative to the test's folder, or absolute
        QTest::addColumn<int>("expected");     // position of the result

        QTest::newRow("empty folder") << ""
                                      << "." << 0;
        QTest::newRow("a user's file named mivra.touch") << "file"
                                                         << "." << 0;
        QTest::newRow("a link named mivra.touch") << "link"
                                                  << "." << 0;
        QTest::newRow("missing folder") << ""
                                        << "missing" << 1;
        QTest::newRow("read-only even for root") << ""
                                                 << "/proc" << 1;
    }

    void touch()
    {
        QFETCH(QString, existing);
        QFETCH(QString, folder);
        QFETCH(int, expected);
        CannedLibrary library;
        DownloadValidations validations(std::make_shared<StorageDeviceDetectionService>(library, "linux"));
        QTemporaryDir dir;
        QDir(dir.path()).mkdir("folder");
        const QString probed = folder.startsWith('/') ? folder : dir.filePath("folder/" + folder);
        // The link in the third row points here. A probe that opened mivra.touch for writing would
        // follow the link and change this file, which the comparison at the end would show.
        const QString outside = dir.filePath("outside.txt");
        writeFile(outside, "not the program's");
        if (existing == "file")
            writeFile(dir.filePath("folder/mivra.touch"), "the user's");
        if (existing == "link")
            QVERIFY(QFile::link(outside, dir.filePath("folder/mivra.touch")));
        // Hidden and system entries are listed too, so a probe file left behind under a dotted
        // name is also found.
        const QStringList before = QDir(dir.filePath("folder"))
                                       .entryList(QDir::AllEntries | QDir::System | QDir::Hidden);

        QCOMPARE(int(validations.touch(probed)), expected);
        // Nothing already there is touched, and nothing is left behind.
        QCOMPARE(QDir(dir.filePath("folder")).entryList(QDir::AllEntries | QDir::System | QDir::Hidden), before);
        QCOMPARE(readFile(outside), QByteArray("not the program's"));
        if (existing == "file")
            QCOMPARE(readFile(dir.filePath("folder/mivra.touch")), QByteArray("the user's"));
    }

    void touchReadOnlyFolder()
    {
        // Permission bits don't stop root from writing, so the expected refusal would not come.
        if (::geteuid() == 0)
            QSKIP("root writes into read-only folders");
        CannedLibrary library;
        DownloadValidations validations(std::make_shared<StorageDeviceDetectionService>(library, "linux"));
        QTemporaryDir dir;
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
        QCOMPARE(validations.touch(dir.path()), DownloadValidatorResult::dwnl_1);
        // Gives the owner the write permission back before the temporary folder is removed at the
        // end of the scope.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // The message the settings panel and the map step give for a folder check's result.
    void messagesByFolderCheck_data()
    {
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("key");
        QTest::newRow("dwnl_0") << 0 << "success";
        QTest::newRow("dwnl_1") << 1 << "settingsDownloadsErrorNotWritable";
        QTest::newRow("dwnl_4") << 2 << "mapMessageErrorNoSpace";
        QTest::newRow("dwnl_7") << 3 << "settingsDownloadsErrorNotValid";
        QTest::newRow("dwnl_9") << 4 << "settingsDownloadsErrorNotValid";
    }

    void messagesByFolderCheck()
    {
        QFETCH(int, result);
        QFETCH(QString, key);
        QCOMPARE(DownloadValidatorResults::messageKey(DownloadValidatorResult(result)), key);
    }
};

QTEST_MAIN(TestDownloadValidations)
#include "test_download_validations.moc"
