/*
 * Exercises logging from single records to the folder on disk: how a record turns into text, how
 * exceptions become errors, how loggers pass records upwards, and how files are opened, closed,
 * rotated and sorted by age. The file tests work in a temporary folder and hand a FakeClock to the
 * object under test, so idle, rotation and age limits are reached by advancing or setting that
 * clock rather than by waiting. Timestamps of files still come from the real system, which is why
 * the age tests set the fake clock relative to them. Loggers are shared by the whole process, so
 * the test that adds writers or sets a level has to undo it.
 */
#include "coro_test.h"
#include "exceptions/app_exception.h"
#include "fake_clock.h"
#include "utils/log_formatter.h"
#include "utils/log_initializer.h"
#include "utils/logger.h"
#include "utils/rotating_file_writer.h"

#include <QTemporaryDir>
#include "test_files.h"

#include <QtTest>

#include <stdexcept>

#include <sys/stat.h>

using namespace std::chrono_literals;

// QFETCH and addColumn carry values through QVariant, which needs these types registered as
// metatypes.
Q_DECLARE_METATYPE(Clock::TimePoint)
Q_DECLARE_METATYPE(std::chrono::seconds)

namespace {

// Keeps a copy of each record in arrival order, so a test can still inspect the records after the
// writer has been detached.
class CollectingWriter : public LogWriter
{
public:
    void write(const LogRecord &record) override { records << record; }
    QList<LogRecord> records;
};

// The text is read as local time, so the zone expected in the output follows from the TZ of the
// test run. QDateTime stops at milliseconds, so finer digits are added separately: "09:05:07.123"
// with 456 gives 09:05:07.123456.
Clock::TimePoint at(const QString &localTime, int micros = 0)
{
    const auto t = QDateTime::fromString(localTime, Qt::ISODateWithMs);
    return Clock::fromDateTime(t) + std::chrono::microseconds(micros);
}

// The time comes from the system clock and not from a test's FakeClock, so tests can compare only
// the end of a written line, from the level onwards.
LogRecord record(const QString &message)
{
    return LogRecord{LogLevel::info, message, QStringLiteral("Test"), Clock::system()->now(), std::nullopt, {}};
}

const auto kDay = std::chrono::hours(24);

} // namespace

class TestLogging : public QObject
{
    Q_OBJECT

private slots:
    // Tests run with TZ=Europe/Berlin: CET in winter, CEST in summer.
    void recordFormat_data()
    {
        QTest::addColumn<Clock::TimePoint>("time");
        // The level travels through the table as an int, as LogLevel is not registered as a
        // metatype here; recordFormat() casts it back.
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("errorType");
        QTest::addColumn<QString>("errorText");
        QTest::addColumn<QString>("errorTrace");
        QTest::addColumn<QString>("trace");
        QTest::addColumn<QString>("expected");

        // With no microseconds beyond the millisecond, the fraction has three digits; the next row
        // expects six.
        QTest::newRow("milliseconds only") << at("2026-03-01T09:05:07.123") << int(LogLevel::info) << ""
                                           << ""
                                           << ""
                                           << ""
                                           << "2026-03-01 09:05:07.123 [CET] INFO Main - hello";
        QTest::newRow("microseconds") << at("2026-03-01T09:05:07.123", 456) << int(LogLevel::fine) << ""
                                      << ""
                                      << ""
                                      << ""
                                      << "2026-03-01 09:05:07.123456 [CET] FINE Main - hello";
        // Seven microseconds must be padded to 007. Without the zeros the fraction would read
        // .0007, which is 700 microseconds.
        QTest::newRow("leading zero microseconds") << at("2026-03-01T09:05:07.000", 7) << int(LogLevel::config) << ""
                                                   << ""
                                                   << ""
                                                   << ""
                                                   << "2026-03-01 09:05:07.000007 [CET] CONFIG Main - hello";
        // The same time zone has another abbreviation in July, so the label must depend on the
        // record's date and not on the day of the run.
        QTest::newRow("summer time") << at("2026-07-01T23:59:59.999") << int(LogLevel::shout) << ""
                                     << ""
                                     << ""
                                     << ""
                                     << "2026-07-01 23:59:59.999 [CEST] SHOUT Main - hello";
        QTest::newRow("error without trace") << at("2026-03-01T09:05:07.123") << int(LogLevel::severe) << "AppException"
                                             << "boom"
                                             << ""
                                             << ""
                                             << "2026-03-01 09:05:07.123 [CET] SEVERE Main - hello\n"
                                                "### AppException: boom";
        QTest::newRow("error carrying its own trace")
            << at("2026-03-01T09:05:07.123") << int(LogLevel::severe) << "AppException"
            << "boom"
            << "#0 frame\n#1 frame"
            << ""
            << "2026-03-01 09:05:07.123 [CET] SEVERE Main - hello\n### AppException: boom\n#0 frame\n#1 frame";
        // Both the error and the record bring a trace here; just the record's is printed, and the
        // error's "#0 error" must not appear.
        QTest::newRow("record trace wins")
            << at("2026-03-01T09:05:07.123") << int(LogLevel::warning) << "AppException"
            << "boom"
            << "#0 error"
            << "#0 record"
            << "2026-03-01 09:05:07.123 [CET] WARNING Main - hello\n### AppException: boom\n#0 record";
        // A trace needs no error: it follows the message directly, without a "###" line.
        QTest::newRow("trace without error") << at("2026-03-01T09:05:07.123") << int(LogLevel::finest) << ""
                                             << ""
                                             << ""
                                             << "#0 here"
                                             << "2026-03-01 09:05:07.123 [CET] FINEST Main - hello\n#0 here";
    }

    void recordFormat()
    {
        QFETCH(Clock::TimePoint, time);
        QFETCH(int, level);
        QFETCH(QString, errorType);
        QFETCH(QString, errorText);
        QFETCH(QString, errorTrace);
        QFETCH(QString, trace);
        QFETCH(QString, expected);
        LogRecord r{LogLevel(level), QStringLiteral("hello"), QStringLiteral("Main"), time, std::nullopt, trace};
        // An empty type column stands for "no error": the record then keeps nullopt, and the
        // formatter must leave out the "###" line altogether.
        if (!errorType.isEmpty())
            r.error = LogError(errorType, errorText, errorTrace);
        QCOMPARE(formatLogRecord(r), expected);
    }

    void exceptionsBecomeErrors()
    {
        // A standard exception gives its readable, qualified type name and its what() text, but
        // has no trace to offer.
        const LogError standard(std::runtime_error("disk gone"));
        QCOMPARE(standard.typeName, QStringLiteral("std::runtime_error"));
        QCOMPARE(standard.message, QStringLiteral("disk gone"));
        QVERIFY(standard.stackTrace.isEmpty());

        // AppException carries a trace of its own, which must survive the conversion.
        const LogError own(AppException(QStringLiteral("no token"), QStringLiteral("#0 somewhere")));
        QCOMPARE(own.typeName, QStringLiteral("AppException"));
        QCOMPARE(own.stackTrace, QStringLiteral("#0 somewhere"));

        // Anything can be thrown in C++, so an int has to be accepted too; it ends up with the
        // type name "unknown".
        const LogError thrownInt = LogError::from(std::make_exception_ptr(42));
        QCOMPARE(thrownInt.typeName, QStringLiteral("unknown"));
    }

    // A record goes to the writers of its own logger and of those above it, by dotted name:
    // "net.XeloProvider" reaches "net" and then the root. The writers sit on these two levels, and
    // the counts at the end tell which records got through to each.
    void recordsClimbTheHierarchy()
    {
        auto rootWriter = std::make_shared<CollectingWriter>();
        auto parentWriter = std::make_shared<CollectingWriter>();
        Logger::root().addWriter(rootWriter);
        Logger::get(QStringLiteral("net")).addWriter(parentWriter);

        Logger &child = Logger::get(QStringLiteral("net.XeloProvider"));
        // The same name must give the same object, not an equal one; this is also what makes it
        // possible to hold on to the reference.
        QCOMPARE(&Logger::get(QStringLiteral("net.XeloProvider")), &child);
        child.info(QStringLiteral("one"));
        // "Main" is not below "net", so this record reaches the root writer only. It also shows
        // that even the finest level passes while no level has been set.
        Logger::get(QStringLiteral("Main")).finest(QStringLiteral("two"));

        // The child has no level of its own and takes over the one of "net": its info record is
        // dropped before it reaches either writer, while the severe one passes.
        Logger::get(QStringLiteral("net")).setLevel(LogLevel::warning);
        child.info(QStringLiteral("filtered"));
        child.severe(QStringLiteral("three"), std::runtime_error("x"));
        // Taking the level away makes "net" inherit again; left in place, it would filter records
        // in the tests that follow.
        Logger::get(QStringLiteral("net")).setLevel(std::nullopt);

        // The writers are detached before the comparisons, because a failing QCOMPARE returns from
        // the function at once and would leave them on the shared loggers.
        Logger::root().removeWriter(rootWriter);
        Logger::get(QStringLiteral("net")).removeWriter(parentWriter);

        // The root saw "one", "two" and "three"; "net" saw just "one" and "three".
        QCOMPARE(rootWriter->records.size(), 3);
        QCOMPARE(rootWriter->records[0].loggerName, QStringLiteral("net.XeloProvider"));
        QCOMPARE(rootWriter->records[1].level, LogLevel::finest);
        QCOMPARE(rootWriter->records[2].error->typeName, QStringLiteral("std::runtime_error"));
        QCOMPARE(parentWriter->records.size(), 2);
    }

    void recordsReachTheFileAtOnce()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("app.log"));
        auto clock = std::make_shared<FakeClock>();
        RotatingFileWriter writer(path, clock);
        writer.write(record(QStringLiteral("first")));
        writer.write(record(QStringLiteral("second")));
        // Read while the writer still holds the file open.
        QVERIFY(writer.isOpen());
        // Each record ends with a line break, so two records split into three parts, the last one
        // empty.
        const QList<QByteArray> lines = readFile(path).split('\n');
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines[0].endsWith("INFO Test - first"));
        QVERIFY(lines[1].endsWith("INFO Test - second"));
        QVERIFY(lines[2].isEmpty());
    }

    // The file is closed once 120 seconds have passed since the last write: at 119 seconds
    // closeIfIdle() leaves it open, one second later it closes it. The next write opens it again
    // without being asked.
    void fileClosesAfterQuietSpellAndReopens()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("app.log"));
        auto clock = std::make_shared<FakeClock>();
        RotatingFileWriter writer(path, clock);
        writer.write(record(QStringLiteral("first")));
        clock->advance(119s);
        writer.closeIfIdle();
        QVERIFY(writer.isOpen());
        clock->advance(1s);
        writer.closeIfIdle();
        QVERIFY(!writer.isOpen());
        writer.write(record(QStringLiteral("second")));
        QVERIFY(writer.isOpen());
        // Two lines show that reopening appends; if it truncated the file, "first" would be gone
        // and just one line left.
        QCOMPARE(readFile(path).count('\n'), 2);
    }

    // The size is looked at when the writer is created and then on a write at least 1800 seconds
    // after the last check, so a file may grow past 20 MiB in between. Rotation shifts the
    // numbered files by one and keeps three of them.
    void rotatesLongFileAtNextCheck()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("app.log"));
        writeFile(path, QByteArray());
        // Ten bytes below the limit: short enough to pass the check in the constructor, yet any
        // formatted record is longer than that and takes the file over it.
        QVERIFY(QFile(path).resize(20 * 1024 * 1024 - 10)); // sparse: cheap
        writeFile(path + ".1", "one");
        writeFile(path + ".2", "two");
        writeFile(path + ".3", "three");

        auto clock = std::make_shared<FakeClock>();
        RotatingFileWriter writer(path, clock); // checks now: still short
        writer.write(record(QStringLiteral("crosses the limit")));
        QVERIFY(QFileInfo(path).size() >= 20 * 1024 * 1024);

        // One second before the check is due, the file is already too long but must not be
        // touched, so ".1" still holds its old content.
        clock->advance(1799s);
        writer.write(record(QStringLiteral("before the next check")));
        QCOMPARE(readFile(path + ".1"), QByteArray("one"));

        clock->advance(1s);
        writer.write(record(QStringLiteral("triggers the check")));
        // The long file has become ".1", "one" moved to ".2" and "two" to ".3". The former ".3"
        // with "three" is dropped, as no ".4" may appear.
        QVERIFY(QFileInfo(path + ".1").size() >= 20 * 1024 * 1024);
        QCOMPARE(readFile(path + ".2"), QByteArray("one"));
        QCOMPARE(readFile(path + ".3"), QByteArray("two"));
        QVERIFY(!QFile::exists(path + ".4"));

        writer.write(record(QStringLiteral("after")));
        const QList<QByteArray> lines = readFile(path).split('\n');
        // Two lines and the empty rest: the new file starts with the writer's own notice, followed
        // by "after". The record that triggered the check is not in the new file.
        QCOMPARE(lines.size(), 3);
        QVERIFY2(lines[0].endsWith("INFO RotatingFileWriter - Rotated log."), lines[0].constData());
        QVERIFY(lines[1].endsWith("INFO Test - after"));
    }

    // No record is written here, so the rotation has to come from the constructor. The file has
    // exactly 20 MiB, which shows that the limit itself already counts as too long.
    void longFileFoundAtStartIsRotated()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("app.log"));
        writeFile(path, QByteArray());
        QVERIFY(QFile(path).resize(20 * 1024 * 1024));
        RotatingFileWriter writer(path, std::make_shared<FakeClock>());
        QVERIFY(QFile::exists(path + ".1"));
        QVERIFY(readFile(path).contains("Rotated log."));
    }

    void initCreatesFolderAndDatedFile()
    {
        QTemporaryDir dir;
        auto clock = std::make_shared<FakeClock>(QDateTime(QDate(2026, 1, 9), QTime(8, 0)));
        LogInitializer initializer(AppPaths(dir.path()), QStringLiteral("ORVO"), clock);
        await(initializer.init());
        const QString logs = dir.filePath(QStringLiteral("logs"));
        QCOMPARE(initializer.getLogDirectory(), logs);
        // The date in the name is taken from the injected clock, 9 January 2026, with month and
        // day padded to two digits.
        const QString file = logs + QStringLiteral("/ORVODownloadManager2.0-2026_01_09.log");
        QCOMPARE(initializer.logFilePath(), file);
        // A run that passes midnight keeps its file.
        clock->advance(kDay);
        QCOMPARE(initializer.logFilePath(), file);
        // The message about the folder is itself found in the log file, so by the end of init()
        // records must be reaching that file.
        QVERIFY(readFile(file).contains("INFO LogInitializer - Logs directory created successfully: " + logs.toUtf8()));
        // The "old" folder may appear only after init() has finished, so the check is repeated for
        // a while instead of made once.
        QTRY_VERIFY(QFileInfo(logs + QStringLiteral("/old")).isDir());
    }

    void logsAreForTheOwnerOnly_data()
    {
        QTest::addColumn<bool>("fromAnOlderVersion");
        QTest::newRow("new") << false;
        QTest::newRow("folder and file readable by all") << true;
    }

    // The folder must end up with mode 0700 and the file with 0600, whether init() creates them or
    // finds them with wider permissions.
    void logsAreForTheOwnerOnly()
    {
        QFETCH(bool, fromAnOlderVersion);
        QTemporaryDir dir;
        const QString logs = dir.filePath(QStringLiteral("logs"));
        const QString file = logs + QStringLiteral("/ORVODownloadManager2.0-2026_01_09.log");
        // The wide modes are set with chmod, because what mkpath and writeFile leave behind
        // depends on the umask of the test run.
        if (fromAnOlderVersion) {
            QVERIFY(QDir().mkpath(logs));
            QVERIFY(writeFile(file, "old line\n"));
            QVERIFY(::chmod(QFile::encodeName(logs).constData(), 0755) == 0);
            QVERIFY(::chmod(QFile::encodeName(file).constData(), 0644) == 0);
        }
        // With umask 022, files made with default modes could be read by everyone, so a strict
        // umask of the test run cannot hide a missing restriction. The umask belongs to the whole
        // process and is put back before the first comparison, which may return early.
        const mode_t mask = ::umask(022);
        auto clock = std::make_shared<FakeClock>(QDateTime(QDate(2026, 1, 9), QTime(8, 0)));
        LogInitializer initializer(AppPaths(dir.path()), QStringLiteral("ORVO"), clock);
        await(initializer.init());
        ::umask(mask);
        // Keeps the permission bits and drops the file type. A path that cannot be examined gives
        // -1, which equals no mode; QTRY_COMPARE below thus keeps trying until "old" exists.
        auto mode = [](const QString &path) {
            struct stat status
            {};
            return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 0777) : -1;
        };
        QCOMPARE(mode(logs), 0700);
        QCOMPARE(mode(file), 0600);
        QTRY_COMPARE(mode(logs + QStringLiteral("/old")), 0700);
    }

    // An upload cut short (the program ended mid-upload) leaves its archive
    // behind, where it is now or where older versions made it: the next start
    // removes it.
    void leftoverUploadArchiveIsRemoved()
    {
        QTemporaryDir dir;
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("data"))));
        const QStringList archives{dir.filePath(QStringLiteral("data/logs.zip")),
                                   dir.filePath(QStringLiteral("logs.zip"))};
        for (const QString &archive : archives)
            QVERIFY(writeFile(archive, "PK customer and vehicles"));
        LogInitializer initializer(AppPaths(dir.path()), QStringLiteral("ORVO"), std::make_shared<FakeClock>());
        await(initializer.init());
        for (const QString &archive : archives)
            QVERIFY2(!QFile::exists(archive), qPrintable(archive));
    }

    // A link planted at the log file's path is never written through: what it
    // points to keeps its content and mode (or stays missing), and logging
    // goes on without the file.
    void logFileLinkIsNotFollowed_data()
    {
        QTest::addColumn<bool>("targetExists");
        QTest::newRow("link to a file") << true;
        QTest::newRow("link to nothing") << false;
    }

    // Writes one record, passes the time of a rotation check and writes another, so both the first
    // opening and the later check meet the link.
    void logFileLinkIsNotFollowed()
    {
        QFETCH(bool, targetExists);
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("elsewhere/notes.txt"));
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("elsewhere"))));
        if (targetExists) {
            QVERIFY(writeFile(target, "precious\n"));
            QVERIFY(::chmod(QFile::encodeName(target).constData(), 0644) == 0);
        }
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("logs"))));
        const QString path = dir.filePath(QStringLiteral("logs/app.log"));
        // The link is created at the log path and points to the target, which need not exist.
        QVERIFY(QFile::link(target, path));

        auto clock = std::make_shared<FakeClock>();
        RotatingFileWriter writer(path, clock);
        writer.write(record(QStringLiteral("VIN WBA00000000000001")));
        clock->advance(1800s); // a rotation check
        writer.write(record(QStringLiteral("second")));

        // In the row without a target this fails if the writer created the file by opening the
        // dangling link.
        QCOMPARE(QFileInfo::exists(target), targetExists);
        if (targetExists) {
            QCOMPARE(readFile(target), QByteArray("precious\n"));
            struct stat status
            {};
            QVERIFY(::stat(QFile::encodeName(target).constData(), &status) == 0);
            QCOMPARE(int(status.st_mode & 0777), 0644);
        }
    }

    // Week-old files are never moved through a link standing for "old".
    void oldFolderLinkIsNotFollowed()
    {
        QTemporaryDir dir;
        const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
        QVERIFY(QDir().mkpath(elsewhere));
        QVERIFY(::chmod(QFile::encodeName(elsewhere).constData(), 0755) == 0);
        const QString logs = dir.filePath(QStringLiteral("logs"));
        QVERIFY(QDir().mkpath(logs));
        QVERIFY(QFile::link(elsewhere, logs + QStringLiteral("/old")));
        const QString file = logs + QStringLiteral("/ORVODownloadManager2.0-2026_01_01.log");
        QVERIFY(writeFile(file, "old run\n"));
        // The file was only just created, so the clock is put 30 days after its real change time
        // to make it due for moving.
        const auto changed = Clock::fromDateTime(QFileInfo(file).metadataChangeTime());
        LogInitializer initializer(AppPaths(dir.path()), QStringLiteral("ORVO"),
                                   std::make_shared<FakeClock>(changed + 30 * kDay));

        // A link in place of "old" is reported as an exception, not passed over in silence; the
        // file must stay where it was.
        QVERIFY_THROWS_EXCEPTION(AppException, initializer.moveOldFiles());
        QVERIFY(QFile::exists(file));
        QVERIFY(QDir(elsewhere).isEmpty());
        struct stat status
        {};
        QVERIFY(::stat(QFile::encodeName(elsewhere).constData(), &status) == 0);
        // The folder behind the link must keep 0755 and not be narrowed to the 0700 that a real
        // "old" folder gets.
        QCOMPARE(int(status.st_mode & 0777), 0755);
    }

    // The base path is a regular file, so no "logs" folder can be made below it, and init() has to
    // pass the failure on to its caller.
    void initFailsWithoutLogsFolder()
    {
        QTemporaryDir dir;
        writeFile(dir.filePath(QStringLiteral("blocked")), "a file where the folder should be");
        LogInitializer initializer(AppPaths(dir.filePath(QStringLiteral("blocked"))), QStringLiteral("ORVO"),
                                   std::make_shared<FakeClock>());
        QVERIFY_THROWS_EXCEPTION(AppException, await(initializer.init()));
    }

    // Whole days since the file's last status change: up to 7 belongs to the
    // last week, 8 or more moves to "old".
    void weekBoundary_data()
    {
        QTest::addColumn<std::chrono::seconds>("age");
        QTest::addColumn<bool>("lastWeek");
        QTest::newRow("just written") << std::chrono::seconds(0) << true;
        QTest::newRow("6 days 23 hours") << std::chrono::seconds(6 * kDay + 23h) << true;
        QTest::newRow("exactly 7 days") << std::chrono::seconds(7 * kDay) << true;
        // One minute short of eight days is still seven whole days, as the age is rounded down.
        QTest::newRow("7 days 23 hours") << std::chrono::seconds(7 * kDay + 23h + 59min) << true;
        QTest::newRow("exactly 8 days") << std::chrono::seconds(8 * kDay) << false;
        QTest::newRow("30 days") << std::chrono::seconds(30 * kDay) << false;
    }

    void weekBoundary()
    {
        QFETCH(std::chrono::seconds, age);
        QFETCH(bool, lastWeek);
        QTemporaryDir dir;
        const QString logs = dir.filePath(QStringLiteral("logs"));
        // The subfolder must be neither listed nor moved, whatever the age of the files beside it.
        QVERIFY(QDir().mkpath(logs + QStringLiteral("/folder")));
        const QString file = logs + QStringLiteral("/ORVODownloadManager2.0-2026_01_01.log");
        writeFile(file, "old run\n");
        // The status change time is set by the system and cannot be back-dated, so the test moves
        // the clock forward to give the file its age.
        const auto changed = Clock::fromDateTime(QFileInfo(file).metadataChangeTime());
        auto clock = std::make_shared<FakeClock>(changed + age);
        LogInitializer initializer(AppPaths(dir.path()), QStringLiteral("ORVO"), clock);

        // The list is taken first, since moveOldFiles() changes what the folder contains.
        const auto files = initializer.lastWeekFiles();
        QCOMPARE(files.size(), lastWeek ? 1 : 0); // never the folder
        initializer.moveOldFiles();
        // The file must be in exactly one of the two places: in "logs" up to the boundary, in
        // "old" beyond it.
        QCOMPARE(QFile::exists(file), lastWeek);
        QCOMPARE(QFile::exists(logs + QStringLiteral("/old/ORVODownloadManager2.0-2026_01_01.log")), !lastWeek);
        QVERIFY(LogInitializer::isDirectory(logs + QStringLiteral("/folder")));
    }
};

// The tests need an event loop but no windows, so a QCoreApplication is enough. The .moc file is
// included below because a class with Q_OBJECT is defined in a source file.
QTEST_GUILESS_MAIN(TestLogging)
#include "test_logging.moc"
