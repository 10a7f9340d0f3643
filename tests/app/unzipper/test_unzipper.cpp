/*
 * Tests the unpacking of ZIP packages onto a stick, the read back that follows it, and the writing
 * of activation files. Archives are built on the spot, by writeZip or by an external tool, and go
 * through a Fixture, which sets up the manager, starts it and turns the event loop until the
 * status leaves unzipping and checking. The outcome is then judged by the status, the log lines,
 * the recorded metrics and the files on the target. Where a real file system matters, a small one
 * is mounted, and the test is skipped if that is not possible. Some tests also call the library
 * directly to see its own answer and progress.
 */
#include "faulty_stick_mount.h"
#include "log_collector.h"
#include "recording_metrics_service.h"
#include "scratch_mount.h"
#include "test_files.h"
#include "service/security_service.h"
#include "service/usb_status_util.h"
#include "unzipper/unzipper_manager.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <archive.h>
#include <archive_entry.h>
#include <clocale>
#include <unistd.h>

namespace {

// One member of a test archive. writeZip looks at directory first, then at linkTarget, and treats
// what is left as a regular file, so data is filled for regular files and stays empty for the
// other two.
struct Entry
{
    QString name;
    QByteArray data;
    bool directory = false;
    QString linkTarget;
};

// A real ZIP archive written with libarchive.
void writeZip(const QString &path, const QList<Entry> &entries, bool stored = false, bool zip64 = false)
{
    archive *a = archive_write_new();
    archive_write_set_format_zip(a);
    // Stored entries keep their bytes as they are in the archive, which is what lets flipByte find
    // a marker in them. It also makes large archives quick to build.
    if (stored)
        archive_write_set_format_option(a, "zip", "compression", "store");
    if (zip64) // the records a package of more than 4 GiB needs, on a small one
        archive_write_set_format_option(a, "zip", "zip64", "1");
    archive_write_open_filename(a, QFile::encodeName(path).constData());
    for (const auto &e : entries) {
        archive_entry *entry = archive_entry_new();
        archive_entry_set_pathname(entry, e.name.toUtf8().constData());
        if (e.directory) {
            archive_entry_set_filetype(entry, AE_IFDIR);
            archive_entry_set_perm(entry, 0755);
        } else if (!e.linkTarget.isEmpty()) {
            archive_entry_set_filetype(entry, AE_IFLNK);
            archive_entry_set_symlink(entry, e.linkTarget.toUtf8().constData());
            archive_entry_set_perm(entry, 0777);
        } else {
            archive_entry_set_filetype(entry, AE_IFREG);
            archive_entry_set_perm(entry, 0644);
            // libarchive takes no more data for an entry than the size declared here, so it has to
            // be the exact length and be set before the header is written.
            archive_entry_set_size(entry, e.data.size());
        }
        archive_write_header(a, entry);
        if (!e.data.isEmpty())
            archive_write_data(a, e.data.constData(), size_t(e.data.size()));
        archive_entry_free(entry);
    }
    // Closing writes the central directory at the end of the file. Until then the archive cannot
    // be listed or changed by the helpers below.
    archive_write_close(a);
    archive_write_free(a);
}

QByteArray readAll(const QString &path)
{
    // A file that cannot be opened gives the same empty array as an empty file. Comparing with
    // content that is not empty therefore also proves that the file exists.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Flips one byte of the first place `marker` occurs in the file.
bool flipByte(const QString &path, const QByteArray &marker)
{
    QByteArray bytes = readAll(path);
    const qsizetype at = bytes.indexOf(marker);
    if (at < 0)
        return false;
    // Turning the lowest bit changes T (0x54) into U (0x55). The length stays the same, so the
    // offsets kept in the archive still hold and the damage is confined to the content.
    bytes[at] = char(bytes[at] ^ 0x01);
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Changes the CRC of every entry in every place the archive keeps it (local
// header, data descriptor, central directory), so only the data check can tell.
bool changeCrcs(const QString &path)
{
    QByteArray bytes = readAll(path);
    // Each pair is a record signature and the distance from its start to the CRC field: 14 bytes
    // in the local header, 4 in the data descriptor, 16 in the central directory.
    const QList<QPair<QByteArray, int>> places{{QByteArray("PK\x03\x04"), 14},
                                               {QByteArray("PK\x07\x08"), 4},
                                               {QByteArray("PK\x01\x02"), 16}};
    int changed = 0;
    for (const auto &[signature, offset] : places)
        for (qsizetype at = bytes.indexOf(signature); at >= 0; at = bytes.indexOf(signature, at + 4))
            if (bytes.mid(at + offset, 4) != QByteArray(4, '\0')) {
                // The same mask goes on the same byte in each record, so the copies still agree
                // with one another: 0x10 becomes 0x4a everywhere. What no longer fits is the data.
                bytes[at + offset] = char(bytes[at + offset] ^ 0x5a);
                ++changed;
            }
    QFile file(path);
    // Counts as a failure when no CRC was found, so a test cannot go on with an archive that is
    // still sound.
    return changed > 0 && file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// MIVRA_BIN_DIR has to be defined by the build as a string literal, since it is joined to the file
// name by placing the two literals side by side.
const QString kLibrary = QStringLiteral(MIVRA_BIN_DIR "/libunzipper.so");

// Everything one unpacking needs. Members are built in the order declared: the recorder before
// metrics, whose callback hands it out, and metrics before the manager that is given it.
// Destruction runs the other way, so the manager goes before both; keep this order when adding
// members.
struct Fixture
{
    // Archives lie directly in this folder and the target is its subfolder stick. An entry that
    // climbs out with one ../ therefore lands here, where the tests can look for it, and is
    // removed with the folder.
    QTemporaryDir dir;
    std::shared_ptr<RecordingMetricsService> recorder = std::make_shared<RecordingMetricsService>();
    MetricStreamService metrics{[this] { return recorder; }};
    UnzipperManager manager{metrics, kLibrary};
    // Collects the values the manager reports over the whole life of the fixture, across several
    // runs, unless a test clears it.
    QList<double> progress;

    Fixture()
    {
        QDir(dir.path()).mkpath("stick");
        manager.unzipProgress().addListener([this](const double &v) { progress << v; });
    }
    QString stick() const { return dir.filePath("stick"); }

    UnzipperStatus unzip(const QString &archive) { return unzip(archive, stick()); }
    UnzipperStatus unzip(const QString &archive, const QString &target)
    {
        // Setting up comes first, because it gives the manager the archive and target that
        // startUnzip works on.
        manager.setupUnzipperManager(archive, target);
        manager.startUnzip();
        // The unpacking, then the read back of the stick.
        if (!QTest::qWaitFor(
                [this] {
                    return manager.status() != UnzipperStatus::unzipping
                        && manager.status() != UnzipperStatus::checking;
                },
                60000))
            qWarning("the unpacking did not end in time");
        return manager.status();
    }
};

} // namespace

class TestUnzipper : public QObject
{
    Q_OBJECT

private slots:
    void unpacksNestedFolders()
    {
        Fixture f;
        const QString archive = f.dir.filePath("NAVI_EU.zip");
        const QByteArray tile(300000, 't');
        writeZip(archive, {{"MAPS/", {}, true},
                           {"MAPS/EU/", {}, true},
                           {"MAPS/EU/tile.dat", tile},
                           {"MAPS/EU/index.txt", "index"},
                           {"README.txt", "read me"}});
        // Setting up alone already reads the archive's directory: size and names are compared
        // before anything is unpacked. f.unzip sets up again afterwards.
        f.manager.setupUnzipperManager(archive, f.stick());
        // Folders add nothing to the total: 300000 + 5 + 7 = 300012 bytes.
        QCOMPARE(f.manager.totalSize(), quint64(tile.size() + 5 + 7));
        // Names keep the order of the archive, and folders keep their trailing slash.
        QCOMPARE(f.manager.allFiles(),
                 (QStringList{"MAPS/", "MAPS/EU/", "MAPS/EU/tile.dat", "MAPS/EU/index.txt", "README.txt"}));
        LogCollector log;
        QCOMPARE(f.unzip(archive), UnzipperStatus::finished);
        QCOMPARE(readAll(f.stick() + "/MAPS/EU/tile.dat"), tile);
        QCOMPARE(readAll(f.stick() + "/README.txt"), QByteArray("read me"));
        QVERIFY(!f.progress.isEmpty());
        // Progress must not fall back, and it has to end at exactly 1.0, not merely close to it.
        QVERIFY(std::is_sorted(f.progress.begin(), f.progress.end()));
        QCOMPARE(f.progress.last(), 1.0);
        QVERIFY(log.contains("INFO UnzipperManager - Unzip successful"));
        // The metric may arrive after the status has changed, so it is waited for. Comparing the
        // whole list also rules out a second metric, and the archive is named without its folder.
        QTRY_COMPARE(f.recorder->sent, (QList<MetricRequest>{{"mivra_unzip_success", "NAVI_EU.zip"}}));
        QVERIFY(USBStatusUtil("linux").verifyUSBFiles(f.manager.allFiles(), f.stick()));
        // An empty name (a list ending with a line break) is the target folder itself.
        QVERIFY(USBStatusUtil("linux").verifyUSBFiles({"README.txt", ""}, f.stick()));
    }

    void cancelThenStartAgain()
    {
        Fixture f;
        const QString archive = f.dir.filePath("BIG.zip");
        QList<Entry> entries;
        // 16 files of 8 MiB make 128 MiB, enough for a cancel at 0.3 to come while much is still
        // to be written. That value stands for about 38 MiB, inside the fifth file.
        for (int i = 0; i < 16; ++i)
            entries << Entry{QStringLiteral("DATA/part%1.bin").arg(i), QByteArray(8 * 1024 * 1024, char('a' + i))};
        writeZip(archive, entries, true);
        bool cancelledAtOnce = false;
        const auto canceller = f.manager.unzipProgress().addListener([&](const double &v) {
            // The status check keeps later progress values from cancelling a second time. The
            // status is read back right after cancelUnzip, within the same callback, to show that
            // it changes at once and not only when the library has stopped.
            if (v >= 0.3 && f.manager.status() == UnzipperStatus::unzipping) {
                f.manager.cancelUnzip();
                cancelledAtOnce = f.manager.status() == UnzipperStatus::cancelled;
            }
        });
        LogCollector log;
        // f.unzip would return as soon as the status is cancelled. Here the log line is waited for
        // instead, before the same manager is used again.
        f.manager.setupUnzipperManager(archive, f.stick());
        f.manager.startUnzip();
        QTRY_VERIFY2_WITH_TIMEOUT(log.contains("INFO UnzipperManager - Unzip has been cancelled"),
                                  qPrintable(log.lines().join('\n')), 20000);
        QVERIFY(cancelledAtOnce);
        // Without this the listener would cancel the second run at 0.3 as well.
        f.manager.unzipProgress().removeListener(canceller);
        QTRY_COMPARE(f.recorder->sent, (QList<MetricRequest>{{"mivra_unzip_cancelled", "BIG.zip"}}));

        // The next unpacking starts afresh.
        f.manager.setupUnzipperManager(archive, f.stick());
        // Setting up again has to clear what the cancelled run left: progress goes back to 0 and
        // the status to started.
        QCOMPARE(f.manager.unzipProgress().value(), 0.0);
        QCOMPARE(f.manager.status(), UnzipperStatus::started);
        f.progress.clear();
        f.manager.startUnzip();
        QTRY_VERIFY_WITH_TIMEOUT(f.manager.status() == UnzipperStatus::finished, 60000);
        // part15 is the last entry, so its full size shows that the second run went through to the
        // end.
        QCOMPARE(QFileInfo(f.stick() + "/DATA/part15.bin").size(), 8 * 1024 * 1024);
    }

    void refusedArchives_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason"); // part of the answer
        QTest::newRow("corrupt") << "corrupt"
                                 << "";
        QTest::newRow("truncated") << "truncated"
                                   << "";
        QTest::newRow("parent folder") << "slip"
                                       << "entry outside the target folder: ../evil.txt";
        QTest::newRow("absolute path") << "absolute"
                                       << "entry outside the target folder: /tmp/mivra-evil.txt";
        QTest::newRow("link pointing outside") << "link"
                                               << "link in archive: MAPS/out";
        // "a" is the folder itself, so "a/a/a/b" points three levels up.
        QTest::newRow("link through a link to the folder") << "chain"
                                                           << "link in archive: a";
        // No branch of the test builds anything for this kind, so the archive path does not exist.
        QTest::newRow("missing file") << "missing"
                                      << "";
        // libarchive calls a CRC mismatch a warning; its own text is kept.
        QTest::newRow("flipped byte in a stored entry") << "flipped"
                                                        << "ZIP bad CRC";
        QTest::newRow("changed CRC") << "crc"
                                     << "ZIP bad CRC";
    }

    void refusedArchives()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        Fixture f;
        const QString archive = f.dir.filePath("bad.zip");
        if (kind == "corrupt") {
            QFile file(archive);
            file.open(QIODevice::WriteOnly);
            // Begins with the signature of a local header, so the first four bytes look right and
            // the refusal has to come from what follows.
            file.write(QByteArray("PK\x03\x04 not really a zip file at all"));
        } else if (kind == "truncated") {
            QByteArray noise(200000, Qt::Uninitialized);
            // A fixed seed gives the same noise in each run. 200000 bytes are exactly 50000 words
            // of four bytes.
            QRandomGenerator(7).fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / 4);
            writeZip(archive, {{"a.bin", noise}}); // incompressible: the cut lands in the data
            QFile::resize(archive, 1000);
        } else if (kind == "slip") {
            // A good entry comes first, so the bad one has to be caught in the middle of a list.
            // From the stick folder, ../evil.txt would land next to the archive.
            writeZip(archive, {{"ok.txt", "fine"}, {"../evil.txt", "escaped"}});
        } else if (kind == "absolute") {
            writeZip(archive, {{"/tmp/mivra-evil.txt", "escaped"}});
        } else if (kind == "link") {
            // Seen from stick/MAPS, ../../outside is the folder outside beside the stick. If the
            // link were created and followed, evil.txt would be written there.
            writeZip(archive,
                     {{"MAPS/", {}, true}, {"MAPS/out", {}, false, "../../outside"}, {"MAPS/out/evil.txt", "x"}});
        } else if (kind == "chain") {
            // Judged by names alone, b lies three folders deep and goes three up, which ends at
            // the target and looks harmless. As a leads back to the target, b would really be made
            // directly in it and point three levels above. The expected answer names a, so the
            // first link is already refused.
            writeZip(archive, {{"a", {}, false, "."}, {"a/a/a/b", {}, false, "../../.."}, {"a/a/a/b/evil.txt", "x"}});
        } else if (kind == "flipped") {
            writeZip(archive, {{"MAPS/", {}, true}, {"MAPS/tile.dat", QByteArray("TILE-DATA ").repeated(5000)}}, true);
            // The search is case-sensitive, so the name tile.dat in the header does not match and
            // the first hit is in the data.
            QVERIFY(flipByte(archive, "TILE-DATA"));
        } else if (kind == "crc") {
            // The data is left alone here and the stored checksums are changed, the reverse of the
            // flipped case; both must end in the same message.
            writeZip(archive, {{"MAPS/tile.dat", QByteArray("TILE-DATA ").repeated(5000)}}, true);
            QVERIFY(changeCrcs(archive));
        }
        LogCollector log;
        QCOMPARE(f.unzip(archive), UnzipperStatus::error);
        // The places where the escaping entries would have landed: beside the archive, at the
        // absolute path, and in the folder the link points to. They are checked for each kind.
        QVERIFY(!QFile::exists(f.dir.filePath("evil.txt")));
        QVERIFY(!QFile::exists("/tmp/mivra-evil.txt"));
        QVERIFY(!QFile::exists(f.dir.filePath("outside")));
        const QString lines = log.lines().join('\n');
        QVERIFY2(lines.contains("WARNING UnzipperManager - Error occurred during unzip: Error"), qPrintable(lines));
        QVERIFY2(lines.contains(reason), qPrintable(lines));
        // One failure metric and nothing else; in particular no success was sent before the error.
        QTRY_COMPARE(f.recorder->sent, (QList<MetricRequest>{{"mivra_unzip_failed", "bad.zip"}}));
    }

    // Success is answered only once the data is on the device: a stick
    // pulled out right after it holds every file, and a sound file system.
    void successMeansOnTheStick()
    {
        ScratchMount stick(ScratchMount::Kind::exfat, 64 * 1024 * 1024);
        if (!stick.isMounted())
            QSKIP(qPrintable(stick.skipReason()));
        Fixture f;
        const QString archive = f.dir.filePath("MAPS.zip");
        QList<Entry> entries{{"MAPS/", {}, true}, {"MAPS/EU/", {}, true}};
        for (int i = 0; i < 6; ++i) { // the last one larger than a piece of write-back
            // The sizes are uneven on purpose of the + i: 3145728, 3145729 and so on, with 9 MiB +
            // 5 for the last, so files do not all end on a block boundary. Seeding with i gives
            // each file its own content. The up to three bytes that fillRange leaves over do not
            // matter, since the same buffer is compared at the end.
            QByteArray data((i < 5 ? 3 : 9) * 1024 * 1024 + i, Qt::Uninitialized);
            QRandomGenerator(i).fillRange(reinterpret_cast<quint32 *>(data.data()), data.size() / 4);
            entries << Entry{QStringLiteral("MAPS/EU/tile%1.dat").arg(i), data};
        }
        writeZip(archive, entries, true);
        QCOMPARE(f.unzip(archive, stick.path()), UnzipperStatus::finished);
        // Taken straight after success, with no sync or unmount by the test in between, so
        // flushing has to be the unpacking's own work.
        const QString pulledOut = stick.snapshot();
        QVERIFY(ScratchMount::isConsistent(pulledOut));
        // The copy is mounted as a stick of its own, so the files are read from the image and not
        // from what the first mount may hold in memory.
        ScratchMount replugged(pulledOut);
        QVERIFY(replugged.isMounted());
        for (const auto &entry : entries)
            if (!entry.directory)
                QVERIFY2(readAll(replugged.path() + "/" + entry.name) == entry.data, qPrintable(entry.name));
    }

    // What the stick gives back is read past the memory cache and compared
    // with the archive's directory: a stick that drops data once it holds a
    // given amount, or turns a byte, is caught and the file named.
    void readBackFindsWhatTheStickDidNotKeep_data()
    {
        QTest::addColumn<QString>("stick");
        // The beginning of the library's answer. It is compared as a prefix because some answers
        // end with text from the system.
        QTest::addColumn<QString>("answer");
        QTest::newRow("exFAT keeps everything") << "exfat"
                                                << "Check successful";
        QTest::newRow("ZIP64 records") << "zip64"
                                       << "Check successful";
        // The files hold 3 MiB and a few bytes each. The first three take a little over 9 MiB, so
        // the 10 MiB limit falls inside tile3, the first to be damaged and the one named, though
        // later files are lost too.
        QTest::newRow("keeps only the first 10 MiB") << "keeps 10 MiB"
                                                     << "Mismatch: MAPS/EU/tile3.dat does not hold the bytes written";
        QTest::newRow("one byte turned in one file of many")
            << "flips tile4.dat"
            << "Mismatch: MAPS/EU/tile4.dat does not hold the bytes written";
        // tile5 was written with 3 * 1048576 + 5 = 3145733 bytes.
        QTest::newRow("a file cut short") << "cut"
                                          << "Mismatch: MAPS/EU/tile5.dat has 1000 bytes instead of 3145733";
        QTest::newRow("a file gone") << "gone"
                                     << "Mismatch: MAPS/EU/tile2.dat cannot be opened: ";
    }

    void readBackFindsWhatTheStickDidNotKeep()
    {
        QFETCH(QString, stick);
        QFETCH(QString, answer);
        Fixture f;
        // Declared outside the branches so that the mount lasts until the test ends. As they come
        // after the fixture, they are also taken down before its folder is removed.
        std::unique_ptr<ScratchMount> exfat;
        std::unique_ptr<FaultyStickMount> faulty;
        QString target = f.stick();
        if (stick == "exfat") {
            exfat = std::make_unique<ScratchMount>(ScratchMount::Kind::exfat, 64 * 1024 * 1024);
            if (!exfat->isMounted())
                QSKIP(qPrintable(exfat->skipReason()));
            target = exfat->path();
        } else if (stick.startsWith("keeps") || stick.startsWith("flips")) {
            FaultyStickMount::Options options{.capacity = 64 * 1024 * 1024};
            if (stick.startsWith("keeps"))
                options.keep = 10 * 1024 * 1024;
            else
                options = {.flipName = "tile4.dat", .flipOffset = 1234567};
            faulty = std::make_unique<FaultyStickMount>(options);
            if (!faulty->isMounted())
                QSKIP(qPrintable(faulty->skipReason()));
            target = faulty->path();
        }
        const QString archive = f.dir.filePath("MAPS.zip");
        QList<Entry> entries{{"MAPS/", {}, true}, {"MAPS/EU/", {}, true}};
        for (int i = 0; i < 6; ++i) {
            QByteArray data(3 * 1024 * 1024 + i, Qt::Uninitialized);
            // Noise that differs from file to file, so lost, zeroed or swapped content cannot pass
            // for the right one.
            QRandomGenerator(i).fillRange(reinterpret_cast<quint32 *>(data.data()), data.size() / 4);
            entries << Entry{QStringLiteral("MAPS/EU/tile%1.dat").arg(i), data};
        }
        writeZip(archive, entries, true, stick == "zip64");
        // The manager reads back after the unpacking: a stick that does not
        // keep its data is found there, and what it holds stays.
        const bool faultyStick = faulty != nullptr;
        LogCollector log;
        // A stick that loses data gives notKept and not error, because the writing itself went
        // well.
        QCOMPARE(f.unzip(archive, target), faultyStick ? UnzipperStatus::notKept : UnzipperStatus::finished);
        // With a faulty stick two metrics are sent: first the success of the unpacking, then the
        // failed check. A good stick gives just the first.
        QTRY_COMPARE(f.recorder->sent.size(), faultyStick ? 2 : 1);
        QCOMPARE(f.recorder->sent.first(), (MetricRequest{"mivra_unzip_success", "MAPS.zip"}));
        if (faultyStick) {
            QCOMPARE(f.recorder->sent.last(), (MetricRequest{"mivra_unzip_check_failed", "MAPS.zip"}));
            // mid(10) drops the leading "Mismatch: ", eight letters, a colon and a space, as the
            // manager puts its own words in front.
            QVERIFY2(log.contains("SEVERE UnzipperManager - The stick did not keep the data written to it: "
                                  + answer.mid(10)),
                     qPrintable(log.lines().join('\n')));
            QVERIFY(QFileInfo::exists(target + "/MAPS/EU/tile5.dat"));
        }
        // These two kinds are damaged after the manager has finished, so its own read back passes
        // and the direct check below has to find the damage.
        if (stick == "cut")
            QVERIFY(QFile::resize(target + "/MAPS/EU/tile5.dat", 1000));
        if (stick == "gone")
            QVERIFY(QFile::remove(target + "/MAPS/EU/tile2.dat"));

        Unzipper library(kLibrary);
        // Cleared first, so that the check does not start out as cancelled.
        library.setCancelled(false);
        // The callback captures nothing, so it can reach a static variable but not an ordinary
        // local one. A static list outlives the data row, hence the clear before use.
        static QList<double> seen;
        seen.clear();
        // The library counts in percent up to 100, whereas the manager's progress runs from 0 to
        // 1.
        const QString result = library.checkUnpacked(archive, target, [](double percent) { seen << percent; });
        QVERIFY2(result.startsWith(answer), qPrintable(result)); // the system's words for an error follow
        QVERIFY(std::is_sorted(seen.begin(), seen.end()));
        // 100 may be reported only if the check succeeded; after a mismatch the progress has to
        // stop short of it.
        QCOMPARE(seen.last() == 100.0, answer == "Check successful");
    }

    // A cancel during the check stands.
    void cancelDuringTheReadBack()
    {
        Fixture f;
        const QString archive = f.dir.filePath("MAPS.zip");
        writeZip(archive,
                 {{"MAPS/a.dat", QByteArray(8 * 1024 * 1024, 'a')}, {"MAPS/b.dat", QByteArray(8 * 1024 * 1024, 'b')}},
                 true);
        QCOMPARE(f.unzip(archive), UnzipperStatus::finished);
        // Static for the same reason as above: a callback without captures needs a way to reach
        // the local object. It must be set before checkUnpacked is called.
        static Unzipper *library = nullptr;
        Unzipper unzipper(kLibrary);
        library = &unzipper;
        unzipper.setCancelled(false);
        const QString answer = unzipper.checkUnpacked(archive, f.stick(), [](double percent) {
            // A quarter of the 16 MiB is 4 MiB, so the cancel comes while the first file is being
            // read.
            if (percent >= 25.0)
                library->setCancelled(true);
        });
        // Cleared again before the manager, which was given the same library path, unpacks once
        // more below.
        unzipper.setCancelled(false);
        QCOMPARE(answer, QStringLiteral("Check was cancelled"));

        // Through the manager: the read back shows its own progress, and a
        // cancel during it ends the copy as cancelled, not finished.
        QList<double> checked;
        f.manager.checkProgress().addListener([&](const double &v) {
            checked << v;
            // Checking the status limits the cancel to the read back and keeps later values from
            // repeating it.
            if (v >= 0.25 && f.manager.status() == UnzipperStatus::checking)
                f.manager.cancelUnzip();
        });
        // Drops the success of the first run, so the list compared at the end belongs to the
        // second one.
        f.recorder->sent.clear();
        // Empties the stick, so the second run cannot be helped by files from the first.
        QVERIFY(QDir(f.stick()).removeRecursively() && QDir().mkpath(f.stick()));
        LogCollector log;
        QCOMPARE(f.unzip(archive), UnzipperStatus::cancelled);
        QVERIFY(!checked.isEmpty() && checked.last() < 1.0);
        QTRY_VERIFY(log.contains("INFO UnzipperManager - Unzip has been cancelled"));
        QVERIFY(!log.contains("INFO UnzipperManager - Every file read back from the stick matches the package."));
        // The unpacking was already complete when the check began, so its success metric comes
        // before the cancelled one.
        QTRY_COMPARE(f.recorder->sent, (QList<MetricRequest>{{"mivra_unzip_success", "MAPS.zip"},
                                                             {"mivra_unzip_cancelled", "MAPS.zip"}}));
    }

    // Once every byte is written the bar is full and the manager says it is
    // finishing; a cancel then (or even after the library's answer) leaves no
    // success behind.
    void cancelDuringTheFinalFlush()
    {
        Fixture f;
        const QString archive = f.dir.filePath("MAPS.zip");
        writeZip(archive,
                 {{"MAPS/a.dat", QByteArray(4 * 1024 * 1024, 'a')}, {"MAPS/b.dat", QByteArray(4 * 1024 * 1024, 'b')}},
                 true);
        bool finishing = false;
        f.manager.unzipProgress().addListener([&](const double &v) {
            // isFinishing tells the full bar during the last flush from other moments. The flag
            // set here proves that the cancel really came in that phase.
            if (v >= 1.0 && f.manager.isFinishing()) {
                finishing = true;
                // Mostly the library has answered by now and its success is
                // waiting in the queue behind this progress value.
                QThread::msleep(500);
                f.manager.cancelUnzip();
            }
        });
        LogCollector log;
        QCOMPARE(f.unzip(archive), UnzipperStatus::cancelled);
        QVERIFY(finishing);
        QTRY_VERIFY(log.contains("INFO UnzipperManager - Unzip has been cancelled"));
        // Looked at again after the log line: a success still waiting in the queue must not have
        // turned the status back.
        QVERIFY(!f.manager.isFinishing());
        QCOMPARE(f.manager.status(), UnzipperStatus::cancelled);
        QVERIFY(!log.contains("INFO UnzipperManager - Unzip successful"));
        // Unlike a cancel during the read back, this one leaves no success metric, since the
        // unpacking had not been answered yet.
        QTRY_COMPARE(f.recorder->sent, (QList<MetricRequest>{{"mivra_unzip_cancelled", "MAPS.zip"}}));

        // The library itself: a cancel once all data is written, while it
        // flushes, is answered as a cancel.
        static Unzipper *library = nullptr;
        Unzipper unzipper(kLibrary);
        library = &unzipper;
        unzipper.setCancelled(false);
        // 100 percent is reported when the data is written but before the library returns, so a
        // cancel set in that very call must still change the answer.
        const QString answer = unzipper.unzipFileAsync(archive, f.stick(), [](double percent) {
            if (percent >= 100.0)
                library->setCancelled(true);
        });
        unzipper.setCancelled(false);
        QCOMPARE(answer, QStringLiteral("Unzip was cancelled"));
    }

    // Sparse files would turn a failed write into a hole of zeros.
    void fullStick_data()
    {
        // The kind travels as an int and is turned back into the enum in the test, so the enum
        // need not be registered with the meta-object system.
        QTest::addColumn<int>("kind");
        QTest::addColumn<qint64>("size");
        QTest::newRow("tmpfs") << int(ScratchMount::Kind::tmpfs) << qint64(1024 * 1024);
        QTest::newRow("exFAT through FUSE") << int(ScratchMount::Kind::exfat) << qint64(4 * 1024 * 1024);
    }

    void fullStick()
    {
        QFETCH(int, kind);
        QFETCH(qint64, size);
        ScratchMount stick(ScratchMount::Kind(kind), size);
        if (!stick.isMounted())
            QSKIP(qPrintable(stick.skipReason()));
        Fixture f;
        const QString archive = f.dir.filePath("BIG.zip");
        // Half a MiB more than the whole stick: 1.5 MiB for the tmpfs, 4.5 MiB for exFAT. The
        // noise contains no long runs of zeros that could be mistaken for a hole.
        QByteArray noise(int(size) + 512 * 1024, Qt::Uninitialized);
        QRandomGenerator(3).fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / 4);
        // The 64 KiB file fits and b.bin does not, so the space runs out in the middle of the
        // package and not at its first file. The archive itself lies in the fixture's folder and
        // takes no room on the stick.
        writeZip(archive, {{"MAPS/", {}, true}, {"MAPS/a.bin", noise.left(64 * 1024)}, {"MAPS/b.bin", noise}});
        LogCollector log;
        QCOMPARE(f.unzip(archive, stick.path()), UnzipperStatus::error);
        const QString lines = log.lines().join('\n');
        QVERIFY2(lines.contains("WARNING UnzipperManager - Error occurred during unzip: Error: the stick is full"),
                 qPrintable(lines));
        QTRY_COMPARE(f.recorder->sent, (QList<MetricRequest>{{"mivra_unzip_failed", "BIG.zip"}}));
        // A file system with an open file refuses to unmount, so this shows that the library
        // closes its files on the error path too.
        QVERIFY2(stick.unmount(), "a file was left open on the stick");
    }

    // Names come out the same whatever locale the process runs in.
    void namesInTheCLocale_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::newRow("zip") << "zip";
        QTest::newRow("bsdtar") << "bsdtar";
        QTest::newRow("Python's zipfile") << "python";
        QTest::newRow("7-Zip") << "7z";
    }

    void namesInTheCLocale()
    {
        QFETCH(QString, tool);
        // A sharp s, Japanese characters and a space: none of the letters outside ASCII can be
        // expressed in the C locale.
        const QString name = QStringLiteral("KARTEN/Straße/東京 1.dat");
        Fixture f;
        // The archive lies beside the source folder, not in it, so a tool packing "." does not
        // pick up its own output.
        const QString source = f.dir.filePath("source"), archive = f.dir.filePath("maps.zip");
        QVERIFY(QDir().mkpath(source + "/" + QFileInfo(name).path()));
        QVERIFY(writeFile(source + "/" + name, "tile"));
        // Python is given the name itself as both file and entry name, whereas the other tools
        // pack the folder they run in.
        const QMap<QString, QStringList>
            commands{{"zip", {"zip", "-qr", archive, "."}},
                     {"bsdtar", {"bsdtar", "--format", "zip", "-cf", archive, "."}},
                     {"python",
                      {"python3", "-c",
                       "import sys, zipfile\n"
                       "with zipfile.ZipFile(sys.argv[1], 'w') as z: z.write(sys.argv[2], sys.argv[2])",
                       archive, name}},
                     {"7z", {"7z", "a", "-bd", "-tzip", archive, "."}}};
        const QStringList command = commands[tool];
        if (QStandardPaths::findExecutable(command.first()).isEmpty())
            QSKIP(qPrintable(command.first() + " is not installed"));
        QProcess maker;
        maker.setWorkingDirectory(source);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The tool gets a UTF-8 locale, so it can read and store the name correctly. What is
        // tested is the reading side, which runs under C below.
        environment.insert("LC_ALL", "C.UTF-8");
        maker.setProcessEnvironment(environment);
        maker.start(command.first(), command.mid(1));
        QVERIFY(maker.waitForFinished(60000) && maker.exitCode() == 0);

        // setlocale returns a pointer to storage that the next call may overwrite, so the text is
        // copied before the locale is changed.
        const QByteArray previous = std::setlocale(LC_ALL, nullptr);
        QVERIFY(std::setlocale(LC_ALL, "C"));
        // A failed QVERIFY returns from the function early; the guard restores the locale then
        // too, so later tests do not run under C.
        auto restore = qScopeGuard([&] { std::setlocale(LC_ALL, previous.constData()); });
        f.manager.setupUnzipperManager(archive, f.stick());
        const QStringList names = f.manager.allFiles();
        // A tool that packs "." may put ./ in front of its names, so both forms are accepted.
        QVERIFY2(names.contains(name) || names.contains("./" + name), qPrintable(names.join(", ")));
        QCOMPARE(f.unzip(archive), UnzipperStatus::finished);
        QCOMPARE(readAll(f.stick() + "/" + name), QByteArray("tile"));
    }

    // On a stick names differ only by more than letter case: entries that
    // would land on one another are refused before anything is written.
    void clashingEntriesAreRefusedBeforeWriting_data()
    {
        QTest::addColumn<QStringList>("names"); // a trailing "/" marks a folder
        QTest::addColumn<QString>("clash");     // empty: the archive is fine
        QTest::newRow("files equal but for case")
            << QStringList{"MAPS/EU/CASE/ROUTING.DAT", "maps/eu/case/routing.dat"} << "maps/eu/case/routing.dat";
        QTest::newRow("a file, then a folder of its name") << QStringList{"MAPS/x", "MAPS/X/"} << "MAPS/X/";
        // x would have to be a file and a folder at once, which fails even without a difference in
        // case.
        QTest::newRow("a file, then a file inside it") << QStringList{"MAPS/x", "MAPS/x/y"} << "MAPS/x/y";
        QTest::newRow("one file twice") << QStringList{"MAPS/x", "MAPS/x"} << "MAPS/x";
        // Case has to be folded beyond ASCII: É and é count as the same letter.
        QTest::newRow("accented letters equal but for case") << QStringList{"ÉTÉ.DAT", "été.dat"} << "été.dat";
        // Three spellings of one folder are no clash, because the files a and b inside it have
        // different names.
        QTest::newRow("folders equal but for case merge") << QStringList{"MAPS/", "maps/a", "Maps/b"} << "";
    }

    void clashingEntriesAreRefusedBeforeWriting()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, clash);
        ScratchMount stick(ScratchMount::Kind::exfat, 32 * 1024 * 1024);
        if (!stick.isMounted())
            QSKIP(qPrintable(stick.skipReason()));
        Fixture f;
        const QString archive = f.dir.filePath("MAPS.zip");
        QList<Entry> entries;
        // The first file has 3,000,000 bytes and the others 4, filled with different letters. If
        // entries were written as they come, a large file would already be on the stick when the
        // clash is met.
        for (int i = 0; i < names.size(); ++i)
            entries << (names[i].endsWith('/') ? Entry{names[i], {}, true}
                                               : Entry{names[i], QByteArray(i == 0 ? 3'000'000 : 4, 'a' + char(i))});
        writeZip(archive, entries);
        LogCollector log;
        // The answer names the later of the two entries, which is why the clash column holds the
        // second name.
        const UnzipperStatus status = f.unzip(archive, stick.path());
        if (clash.isEmpty()) {
            QCOMPARE(status, UnzipperStatus::finished);
            QVERIFY(USBStatusUtil("linux").verifyUSBEntries(f.manager.allEntries(), stick.path()));
            return;
        }
        QCOMPARE(status, UnzipperStatus::error);
        QVERIFY2(log.contains("WARNING UnzipperManager - Error occurred during unzip: Error: entry clashes with an "
                              "earlier one on the stick: "
                              + clash),
                 qPrintable(log.lines().join('\n')));
        // Hidden entries and folders count too: not even a directory may have been created before
        // the refusal.
        QVERIFY(QDir(stick.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    }

    // A stick unmounted while it is written (lazily, so the mount point stays
    // behind as a plain folder on the system disk): the unpacking fails and
    // nothing lands in that folder.
    void unmountedStickIsNotWrittenBeneath()
    {
        ScratchMount stick(ScratchMount::Kind::exfat, 64 * 1024 * 1024);
        if (!stick.isMounted())
            QSKIP(qPrintable(stick.skipReason()));
        Fixture f;
        const QString archive = f.dir.filePath("MAPS.zip");
        QList<Entry> entries{{"MAPS/", {}, true}};
        // 32 MiB in all, so plenty is still to be written when the first progress value arrives.
        for (int i = 0; i < 16; ++i)
            entries << Entry{QStringLiteral("MAPS/tile%1.dat").arg(i), QByteArray(2 * 1024 * 1024, char('a' + i))};
        writeZip(archive, entries, true);
        bool unmounted = false;
        f.manager.unzipProgress().addListener([&](const double &progress) {
            // Runs at the first value above zero and not again once it has worked. The lazy
            // unmount succeeds even while the library has files open, and from then on the path
            // leads to the plain folder underneath.
            if (progress > 0 && !unmounted)
                unmounted = ScratchMount::run("umount", {"-l", stick.path()});
        });
        QCOMPARE(f.unzip(archive, stick.path()), UnzipperStatus::error);
        QVERIFY(unmounted);
        QVERIFY2(QDir(stick.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 qPrintable(QDir(stick.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(", ")));
    }

    // A folder on the stick that is a link is replaced or refused, never followed.
    void linkOnTheStickIsNotFollowed()
    {
        {
            // A link on the way to the stick is the system's, not the archive's.
            Fixture f;
            // The target path given to the manager is itself a link here, and it has to be
            // followed; the ban applies to links below the target.
            QVERIFY(QFile::link(f.stick(), f.dir.filePath("media")));
            const QString archive = f.dir.filePath("maps.zip");
            writeZip(archive, {{"MAPS/EU/tile.dat", "x"}});
            QCOMPARE(f.unzip(archive, f.dir.filePath("media")), UnzipperStatus::finished);
            QCOMPARE(readAll(f.stick() + "/MAPS/EU/tile.dat"), QByteArray("x"));
        }
        // With a MAPS/ entry the package brings the folder itself and meets the link in its place.
        // Without it, MAPS is merely part of a file's path, so the link is met on the way to the
        // file.
        for (const bool withFolderEntry : {true, false}) {
            Fixture f;
            QDir(f.dir.path()).mkpath("outside");
            QVERIFY(QFile::link(f.dir.filePath("outside"), f.stick() + "/MAPS"));
            const QString archive = f.dir.filePath("maps.zip");
            QList<Entry> entries{{"MAPS/EU/tile.dat", "x"}};
            if (withFolderEntry)
                entries.prepend({"MAPS/", {}, true});
            writeZip(archive, entries);
            // The status is not looked at, since replacing the link and refusing the package are
            // both accepted. What counts is that the folder outside stays empty.
            f.unzip(archive);
            QVERIFY(QDir(f.dir.filePath("outside")).isEmpty());
        }
    }

    void activationFile_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("filePath");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("written"); // empty: nothing written
        QTest::newRow("hmi writes nothing") << int(InputMode::hmi) << "ACT/zun.bin"
                                            << "ZUN"
                                            << "QUJD" << QByteArray();
        // The type is matched whatever its case, and the line break after the base64 text is
        // tolerated: QUJDRA== still gives the four bytes ABCD.
        QTest::newRow("zun in lower case, trailing newline") << int(InputMode::usb) << "ACT/zun.bin"
                                                             << "zun"
                                                             << "QUJDRA==\n"
                                                             << QByteArray("ABCD");
        QTest::newRow("leading slash lands at the same place") << int(InputMode::usb) << "/ACT/zun.bin"
                                                               << "ZUN"
                                                               << "QUJDRA==" << QByteArray("ABCD");
        // For this type the value is written as it stands, without base64 decoding.
        QTest::newRow("text type") << int(InputMode::usb) << "ACT/code.txt"
                                   << "TEXT"
                                   << "7Q4K-M2XP" << QByteArray("7Q4K-M2XP");
    }

    void activationFile()
    {
        QFETCH(int, mode);
        QFETCH(QString, filePath);
        QFETCH(QString, type);
        QFETCH(QString, value);
        QFETCH(QByteArray, written);
        QTemporaryDir stickDir;
        // Without its leading slash, /ACT/zun.bin gives the same place on the stick as
        // ACT/zun.bin, which is where the file must appear.
        const QString expected = stickDir.path() + "/" + QString(filePath).remove(QRegularExpression("^/"));
        QFile old(expected);
        QDir().mkpath(QFileInfo(expected).absolutePath());
        LogCollector log;
        SecurityService().addSecurityFile(Zun(InputMode(mode), filePath, "AN", "UI", value, type), stickDir.path());
        if (written.isEmpty()) {
            QVERIFY(!QFile::exists(expected));
        } else {
            QCOMPARE(readAll(expected), written);
            // Written again: the earlier file is replaced.
            SecurityService().addSecurityFile(Zun(InputMode(mode), filePath, "AN", "UI", value, type), stickDir.path());
            QCOMPARE(readAll(expected), written);
        }
        // The activation value must not get into the log. It is trimmed first, because a trailing
        // line break would keep a logged value from being found.
        QVERIFY(!log.text().contains(value.trimmed()));
    }

    void activationPathMustStayOnStick_data()
    {
        QTest::addColumn<QString>("filePath");
        QTest::addColumn<QStringList>("links"); // "name=target" made on the stick first
        QTest::newRow("parent folder") << "../outside.bin" << QStringList();
        // ACT/.. is the stick and the second .. its parent, so starting with an ordinary folder
        // name must not hide the climb.
        QTest::newRow("deeper parent") << "ACT/../../outside.bin" << QStringList();
        // Backslashes are ordinary characters in a Linux file name, yet the path is to be refused
        // as if they were separators.
        QTest::newRow("backslashes") << "..\\outside.bin" << QStringList();
        QTest::newRow("the folder itself") << "/" << QStringList();
        QTest::newRow("a folder on the way is a link") << "ACT/zun.bin" << QStringList{"ACT=../outside"};
        QTest::newRow("the file is a link") << "zun.bin" << QStringList{"zun.bin=../outside/victim.bin"};
        // a leads back to the stick, so a/a/b is the link b, and the file would end up in outside.
        // Looking at the first part of the path alone would miss it.
        QTest::newRow("link through a link to the stick itself")
            << "a/a/b/zun.bin" << QStringList{"a=.", "b=../outside"};
    }

    void activationPathMustStayOnStick()
    {
        QFETCH(QString, filePath);
        QFETCH(QStringList, links);
        QTemporaryDir dir;
        QDir(dir.path()).mkpath("stick");
        QDir(dir.path()).mkpath("outside");
        // A file that must survive: the row in which the activation file is itself a link points
        // straight at it.
        QVERIFY(writeFile(dir.filePath("outside/victim.bin"), "mine"));
        // The text before the first = is the link's name and the rest its target. The target is
        // stored as given and is relative to the stick, so ../outside means the folder beside it.
        for (const auto &link : links)
            QVERIFY(::symlink(link.section('=', 1).toUtf8().constData(),
                              dir.filePath("stick/" + link.section('=', 0, 0)).toUtf8().constData())
                    == 0);
        QVERIFY_THROWS_EXCEPTION(AppException, SecurityService().addSecurityFile(Zun(InputMode::usb, filePath, "AN",
                                                                                     "UI", "QUJD", "ZUN"),
                                                                                 dir.filePath("stick")));
        // outside.bin is where the climbing paths would end. The two checks after it show that the
        // linked folder gained no file and that the victim kept its content.
        QVERIFY(!QFile::exists(dir.filePath("outside.bin")));
        QCOMPARE(QDir(dir.filePath("outside")).entryList(QDir::Files), QStringList{"victim.bin"});
        QCOMPARE(readAll(dir.filePath("outside/victim.bin")), QByteArray("mine"));
        // An asterisk is not in the base64 alphabet, so this value must be refused as well. In the
        // rows without a link named ACT the path is fine, and the value alone is the cause.
        QVERIFY_THROWS_EXCEPTION(AppException, SecurityService().addSecurityFile(Zun(InputMode::usb, "ACT/zun.bin",
                                                                                     "AN", "UI", "not*base64", "ZUN"),
                                                                                 dir.filePath("stick")));
    }
};

// Starts a core application without a GUI, which supplies the event loop that the waits above
// depend on.
QTEST_GUILESS_MAIN(TestUnzipper)
#include "test_unzipper.moc"
