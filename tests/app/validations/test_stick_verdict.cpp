/*
 * Tests stickVerdict, which turns the known facts about a stick, the package size, the head unit
 * and the system into one USBStatus. The first table starts from a stick that passes and changes
 * single facts, which pins the limits and the order of the checks: sizes known, capacity, format,
 * emptiness, writability. A fact not yet known gives validating when the verdict depends on it.
 * The second table tries file system names on each listed head unit and system.
 */
#include "validations/stick_verdict.h"

#include <QtTest>

Q_DECLARE_METATYPE(StickFacts)

namespace {

constexpr qint64 package = 100'000'000;

// A stick that passes every check for `package` bytes on a KAMET_21 under Linux.
StickFacts good()
{
    // The total is well above the 135'000'000 bytes that `package` needs, and all of it is free.
    // readOnly and copyAgain keep their defaults, so rows set them where they matter.
    return {.totalSpace = 1'000'000'000,
            .availableSpace = 1'000'000'000,
            .fileSystem = QStringLiteral("exFAT"),
            .foreignEntries = false,
            .writeProbe = true};
}

// Each call changes a fresh copy, so no row sees another row's change. The change must take its
// argument by reference to have an effect.
template <class Change>
StickFacts good(Change change)
{
    StickFacts facts = good();
    change(facts);
    return facts;
}

} // namespace

class TestStickVerdict : public QObject
{
    Q_OBJECT

private slots:
    void verdicts_data()
    {
        QTest::addColumn<StickFacts>("facts");
        QTest::addColumn<qint64>("size"); // -1: no update chosen
        QTest::addColumn<int>("expected");
        const int fine = int(USBStatus::allGood), small = int(USBStatus::notEnoughCapacity),
                  format = int(USBStatus::unsupportedFormat), full = int(USBStatus::isNotEmpty),
                  locked = int(USBStatus::notWritable), unexpected = int(USBStatus::unexpectedError),
                  undecided = int(USBStatus::validating);

        QTest::newRow("all good") << good() << package << fine;
        QTest::newRow("unknown total") << good([](auto &f) { f.totalSpace.reset(); }) << package << unexpected;
        QTest::newRow("unknown free") << good([](auto &f) { f.availableSpace.reset(); }) << package << unexpected;
        QTest::newRow("unknown sizes come before everything")
            << StickFacts{.fileSystem = "ext4", .readOnly = true} << qint64(-1) << unexpected;

        // The stick must have at least 1.35 times the package size: 100'000'000 × 1.35 =
        // 135'000'000, and the limit itself still passes.
        QTest::newRow("exactly 1.35 times")
            << good([](auto &f) { f.totalSpace = f.availableSpace = 135'000'000; }) << package << fine;
        QTest::newRow("a byte under 1.35 times")
            << good([](auto &f) { f.totalSpace = f.availableSpace = 134'999'999; }) << package << small;
        // 1.35 × 12e9 in floating point comes out a little above 16.2e9.
        QTest::newRow("exactly 1.35 times 12e9 bytes")
            << good([](auto &f) { f.totalSpace = f.availableSpace = 16'200'000'000; }) << 12'000'000'000LL << fine;
        QTest::newRow("16 GB for 12e9 bytes")
            << good([](auto &f) { f.totalSpace = f.availableSpace = 16'000'000'000; }) << 12'000'000'000LL << small;
        // 700'000'000 × 1.35 = 945'000'000 fits the total of 1'000'000'000, so capacity passes.
        // The 1'000 free bytes then fail the rule of 90 % free, which gives isNotEmpty and not
        // notEnoughCapacity.
        QTest::newRow("total counts, not free space")
            << good([](auto &f) { f.availableSpace = 1'000; }) << 700'000'000LL << full;
        QTest::newRow("no update chosen") << good() << qint64(-1) << small;

        QTest::newRow("exactly 90 % free") << good([](auto &f) { f.availableSpace = 900'000'000; }) << package << fine;
        QTest::newRow("a byte under 90 % free")
            << good([](auto &f) { f.availableSpace = 899'999'999; }) << package << full;
        QTest::newRow("foreign entries") << good([](auto &f) { f.foreignEntries = true; }) << package << full;
        QTest::newRow("not listed yet") << good([](auto &f) { f.foreignEntries.reset(); }) << package << undecided;
        // Only 10 % is free, which settles the verdict before the missing listing matters;
        // otherwise the answer would be validating.
        QTest::newRow("too full to need a listing") << good([](auto &f) {
            f.availableSpace = 100'000'000;
            f.foreignEntries.reset();
        }) << package << full;
        // copyAgain lifts the rule of 90 % free, since the first copy took the space. Foreign
        // entries still count, as the next row shows.
        QTest::newRow("again, only what the first copy left") << good([](auto &f) {
            f.copyAgain = true;
            f.availableSpace = 100'000'000;
        }) << package << fine;
        QTest::newRow("again, something else too") << good([](auto &f) {
            f.copyAgain = true;
            f.foreignEntries = true;
        }) << package << full;

        QTest::newRow("read-only needs no probe") << good([](auto &f) {
            f.readOnly = true;
            f.writeProbe.reset();
        }) << package << locked;
        QTest::newRow("probe failed") << good([](auto &f) { f.writeProbe = false; }) << package << locked;
        QTest::newRow("not probed yet") << good([](auto &f) { f.writeProbe.reset(); }) << package << undecided;

        // Everything wrong at once: the checks decide in their order.
        const auto allWrong = [](auto &f) {
            // Too small for `package`, which needs 135'000'000 bytes, but ample for a package of 1
            // byte. The rows with size 1 therefore pass the capacity check and uncover the checks
            // behind it.
            f.totalSpace = 1'000'000;
            f.availableSpace = 10;
            f.fileSystem = "ext4";
            f.foreignEntries = true;
            f.readOnly = true;
        };
        QTest::newRow("capacity first") << good(allWrong) << package << small;
        QTest::newRow("then format") << good(allWrong) << qint64(1) << format;
        QTest::newRow("then emptiness") << good([&](auto &f) {
            allWrong(f);
            f.fileSystem = "FAT32";
        }) << qint64(1) << full;
        QTest::newRow("then writability") << good([&](auto &f) {
            allWrong(f);
            f.fileSystem = "FAT32";
            // With the format corrected, full free space and no foreign entries clear the
            // emptiness check, which leaves readOnly as the one fault.
            f.availableSpace = f.totalSpace;
            f.foreignEntries = false;
        }) << qint64(1) << locked;
    }

    void verdicts()
    {
        QFETCH(StickFacts, facts);
        QFETCH(qint64, size);
        QFETCH(int, expected);
        const auto packageSize = size < 0 ? std::nullopt : std::optional<qint64>(size);
        QCOMPARE(int(stickVerdict(facts, packageSize, HeadUnit::kamet21, "linux")), expected);
    }

    // Every file system the device library may name, on every head unit and
    // system: the head unit must read it and the system must offer it.
    void formats_data()
    {
        QTest::addColumn<QString>("fileSystem");
        QTest::addColumn<int>("headUnit");
        QTest::addColumn<QString>("os");
        QTest::addColumn<bool>("accepted");
        const QStringList fat{"FAT32"}, fatExfat{"FAT32", "EXFAT"}, all{"FAT32", "EXFAT", "NTFS"};
        const QList<std::pair<HeadUnit, QStringList>>
            reads{{HeadUnit::delvi2, fat},        {HeadUnit::sarno, fat},        {HeadUnit::sarnoMid, fatExfat},
                  {HeadUnit::vesk, fat},          {HeadUnit::veskEvo, fatExfat}, {HeadUnit::tamin, fat},
                  {HeadUnit::taminEvo, fatExfat}, {HeadUnit::kamet18, fat},      {HeadUnit::kamet21, fatExfat},
                  {HeadUnit::kamet22, all},       {HeadUnit::na, fatExfat},      {HeadUnit::unknown, fatExfat}};
        // 12 head units, 3 systems and 7 names give 252 rows. A new head unit needs its own entry
        // in the list above to be covered.
        for (const auto &[headUnit, names] : reads)
            for (const QString os : {"linux", "windows", "macos"})
                for (const QString fileSystem : {"FAT32", "fat32", "exFAT", "NTFS", "msdos", "ext4", ""}) {
                    // macOS reports FAT32 as "msdos"; it writes no NTFS.
                    QString read = fileSystem.toUpper();
                    // On Linux and Windows "msdos" stays as it is, is in none of the lists and
                    // must be refused.
                    if (fileSystem == "msdos" && os == "macos")
                        read = "FAT32";
                    const bool accepted = names.contains(read) && !(read == "NTFS" && os == "macos");
                    QTest::addRow("%s %s %s", qPrintable(HeadUnits::wireName(headUnit)), qPrintable(os),
                                  qPrintable(fileSystem.isEmpty() ? "nameless" : fileSystem))
                        << fileSystem << int(headUnit) << os << accepted;
                }
    }

    void formats()
    {
        QFETCH(QString, fileSystem);
        QFETCH(int, headUnit);
        QFETCH(QString, os);
        QFETCH(bool, accepted);
        // The other facts all pass, so the format alone decides between the two expected results.
        const StickFacts facts = good([&](auto &f) { f.fileSystem = fileSystem; });
        QCOMPARE(stickVerdict(facts, package, HeadUnit(headUnit), os),
                 accepted ? USBStatus::allGood : USBStatus::unsupportedFormat);
    }
};

QTEST_GUILESS_MAIN(TestStickVerdict)
#include "test_stick_verdict.moc"
