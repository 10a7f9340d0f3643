/*
 * Tests how the leftovers of an interrupted copy are told from a user's own files, and that their
 * removal spares everything else. Each table row lays out files, folders and links in a temporary
 * folder that plays the stick, then asks whether the content is wholly the package's and tries the
 * removal. The folder is listed before and after, so a refusal must leave it exactly as it was. A
 * last test gives the package names that point out of the stick.
 */
#include "service/unfinished_copy.h"
#include "test_files.h"

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>
#include <QtTest>

// A stick is one of an interrupted copy only when all it holds (apart from
// what the emptiness check ignores) is the package's entries, each of its
// own kind, and the activation file; the removal touches nothing else.

namespace {

// Covers the ways a folder can belong to the package: with an entry of its own, as ACTIVATION/
// has, or just as the parent of a listed file, as MAPS/EU/EAST is.
const QList<ArchiveEntry> package{
    {"README.txt", ArchiveEntry::Kind::file, 5},
    {"ACTIVATION/", ArchiveEntry::Kind::folder, 0},
    {"MAPS/EU/WEST/", ArchiveEntry::Kind::folder, 0},
    {"MAPS/EU/WEST/part_000.dat", ArchiveEntry::Kind::file, 5},
    {"MAPS/EU/WEST/part_001.dat", ArchiveEntry::Kind::file, 5},
    {"MAPS/EU/EAST/part_000.dat", ArchiveEntry::Kind::file, 5}, // its folders are implied
};
const QString activation = QStringLiteral("ACTIVATION/zun.bin");

// Paths ending in "/" are folders; "->" makes a link to what follows.
void lay(const QString &root, const QStringList &paths)
{
    // Parent folders are made first, so a row can name a deep file alone. A failed QVERIFY leaves
    // this helper but not the test that called it.
    for (const QString &path : paths) {
        if (path.contains("->")) {
            const QStringList link = path.split("->");
            QVERIFY(QDir(root).mkpath(QFileInfo(root + "/" + link[0]).path()));
            QVERIFY(QFile::link(link[1], root + "/" + link[0]));
        } else if (path.endsWith('/')) {
            QVERIFY(QDir(root).mkpath(path));
        } else {
            QVERIFY(QDir(root).mkpath(QFileInfo(root + "/" + path).path()));
            QVERIFY(writeFile(root + "/" + path, "bytes"));
        }
    }
}

QStringList everything(const QString &root)
{
    QStringList found;
    // Hidden and system entries are listed too, or a wrongly deleted .hidden would go unnoticed.
    // Links to folders are listed but not entered. The sorting makes the result independent of the
    // order the file system returns.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found << QDir(root).relativeFilePath(it.next());
    found.sort();
    return found;
}

} // namespace

class TestUnfinishedCopy : public QObject
{
    Q_OBJECT

private slots:
    void recognisedAndRemoved_data()
    {
        QTest::addColumn<QStringList>("onStick");
        QTest::addColumn<bool>("ours");
        QTest::addColumn<QStringList>("left"); // after the removal, when ours
        QTest::newRow("part of the package")
            << QStringList{"README.txt", "MAPS/EU/WEST/part_000.dat", "MAPS/EU/WEST/part_001.dat"} << true
            << QStringList{};
        QTest::newRow("all of it, with the activation file")
            << QStringList{"README.txt", "MAPS/EU/WEST/part_000.dat", "MAPS/EU/WEST/part_001.dat",
                           "MAPS/EU/EAST/part_000.dat", "ACTIVATION/zun.bin"}
            << true << QStringList{};
        // MAPS/EU/ has no entry in the package; it counts as ours because entries lie below it.
        QTest::newRow("only empty folders of the package")
            << QStringList{"MAPS/EU/", "ACTIVATION/"} << true << QStringList{};
        QTest::newRow("what the emptiness check ignores stays")
            << QStringList{"README.txt", ".Trash-1000/photo.jpg", "System Volume Information/IndexerVolumeGuid",
                           ".hidden"}
            << true
            << QStringList{".Trash-1000", ".Trash-1000/photo.jpg", ".hidden", "System Volume Information",
                           "System Volume Information/IndexerVolumeGuid"};
        QTest::newRow("a user's file beside it") << QStringList{"README.txt", "holiday.jpg"} << false << QStringList{};
        QTest::newRow("a user's file inside a package folder")
            << QStringList{"MAPS/EU/WEST/part_000.dat", "MAPS/EU/WEST/notes.txt"} << false << QStringList{};
        QTest::newRow("a folder where the package has a file")
            << QStringList{"README.txt/", "MAPS/EU/WEST/part_000.dat"} << false << QStringList{};
        QTest::newRow("a file where the package has a folder") << QStringList{"MAPS"} << false << QStringList{};
        // The name and place fit a package file, but a link is neither of the two kinds the
        // package has, so the stick is refused.
        QTest::newRow("a link with a package name")
            << QStringList{"MAPS/EU/WEST/part_000.dat->/etc/hostname"} << false << QStringList{};
        QTest::newRow("a linked package folder") << QStringList{"MAPS->/tmp"} << false << QStringList{};
        // Ignored entries neither spoil a match nor make one: with nothing of the package present
        // there is no copy to clean up.
        QTest::newRow("nothing of ours") << QStringList{".hidden"} << false << QStringList{};
        QTest::newRow("an empty stick") << QStringList{} << false << QStringList{};
    }

    void recognisedAndRemoved()
    {
        QFETCH(QStringList, onStick);
        QFETCH(bool, ours);
        QFETCH(QStringList, left);
        QTemporaryDir stick;
        lay(stick.path(), onStick);
        const QStringList before = everything(stick.path());
        const UnfinishedCopy copy(package, activation);
        QCOMPARE(copy.isAllThatIsOn(stick.path()), ours);
        // The removal is called even where the answer was no. It must refuse by itself, since a
        // caller may not have asked first.
        QCOMPARE(copy.removeFrom(stick.path()), ours);
        QCOMPARE(everything(stick.path()), ours ? left : before);
    }

    // The package's names come from outside: none of them reaches past the stick.
    void namesLeavingTheStickAreNotOurs()
    {
        QTemporaryDir outside;
        QVERIFY(writeFile(outside.filePath("keep.txt"), "mine"));
        QTemporaryDir stick;
        lay(stick.path(), {"README.txt"});
        // Both temporary folders lie in the same parent, so this name really leads from the stick
        // to the user's file. The entry's size of 4 also fits the text "mine", so nothing but the
        // path can protect it.
        const QString escape = "../" + QFileInfo(outside.path()).fileName() + "/keep.txt";
        const UnfinishedCopy copy({{"README.txt", ArchiveEntry::Kind::file, 5}, {escape, ArchiveEntry::Kind::file, 4}},
                                  "/../../keep.txt");
        // Succeeds because README.txt is all the stick holds. The names that lead outside are
        // passed over and do not make the removal fail.
        QVERIFY(copy.removeFrom(stick.path()));
        QVERIFY(QFile::exists(outside.filePath("keep.txt")));
        QCOMPARE(everything(stick.path()), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestUnfinishedCopy)
#include "test_unfinished_copy.moc"
