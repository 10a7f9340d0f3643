/*
 * Runs the downloader against a local test server and checks what ends up on disk, what was
 * requested and what was logged. Bytes go into a ".partial" file that takes the final name once
 * the transfer is complete; after a cut or a stall, the watchdog starts a new request from the
 * bytes already kept. The tests choose how the server misbehaves, tick the watchdog by hand and
 * answer the connectivity probe themselves, so no test waits for real retry intervals. Other tests
 * cover pausing, cancelling, closing in mid-transfer and the failures that end a download for
 * good.
 */
#include "coro_test.h"
#include "fake_proxy_channel.h"
#include "downloader/content_range.h"
#include "downloader/download_manager.h"
#include "exceptions/argument_exception.h"
#include "log_collector.h"
#include "loopback_client.h"
#include "manual_timer.h"
#include "test_backend.h"
#include "test_files.h"
#include "test_proxy_server.h"

#include <sys/mount.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The fixed seed gives the same bytes in each run, so a failure can be repeated. Random content
// also shows a block written at the wrong offset, which a repeated pattern could hide.
QByteArray randomBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(42);
    for (auto &byte : bytes)
        byte = char(generator.bounded(256));
    return bytes;
}

// A downloader against the loopback backend, with hand-driven watchdog
// ticks and a connectivity probe the test answers.
struct Fixture
{
    explicit Fixture(TestBackend::Certificate certificate = TestBackend::Certificate::trusted,
                     std::shared_ptr<PlatformProxyChannel> proxies = std::make_shared<FakeProxyChannel>())
        : backend(certificate)
    {
        // The lambda copies the two shared pointers and not the fixture's this pointer. A test can
        // flip *online and read *probes while the manager holds its own copy of the probe.
        ConnectivityProbe probe = [online = online, probes = probes]() -> QCoro::Task<bool> {
            ++*probes;
            co_return *online;
        };
        // The timers come from the fixture's factory, so the watchdog moves only when a test calls
        // tick().
        manager = std::make_unique<DownloadManager>(LoopbackClient::make(std::move(proxies)).http, probe,
                                                    timers.factory());
    }

    // The order of these members matters. They are destroyed from last to first, so the manager
    // goes before the timers, the folder and the server it works with. The two shared values also
    // have to exist before the constructor body copies them into the probe.
    TestBackend backend;
    QTemporaryDir dir;
    ManualTimers timers;
    std::shared_ptr<bool> online = std::make_shared<bool>(true);
    std::shared_ptr<int> probes = std::make_shared<int>(0);
    // 1 048 593 bytes, an odd number, so the file does not end on the border of an even-sized
    // block and the last piece is a short one. transfers_data repeats this size and has to change
    // with it.
    const QByteArray content = randomBytes(1024 * 1024 + 17);
    std::unique_ptr<DownloadManager> manager;

    QString target() const { return dir.filePath(QStringLiteral("NAVI_EU.zip")); }
    // Has to match the name the manager gives its unfinished file, because tests write to this
    // path before a start and read it afterwards.
    QString partial() const { return target() + QStringLiteral(".partial"); }
    QString url() const { return backend.url(QStringLiteral("/packages/NAVI_EU.zip")).toString(); }
    std::shared_ptr<DownloadTask> start() { return manager->startDownload(url(), target()); }

    // A transfer held by the server after its first 200 000 bytes are on disk.
    std::shared_ptr<DownloadTask> startStalled()
    {
        // The path keeps this stall setting until a test calls serveFile for it again.
        backend.serveFile(QStringLiteral("/packages/NAVI_EU.zip"), content, {.stallAfter = 200'000});
        auto task = start();
        // On disk, and shown as progress.
        const double held = 200'000.0 / double(content.size());
        // Waits for the file size and the progress together, since one may be up to date before
        // the other. The exact comparison works because progress is the same division, 200000 /
        // 1048593, or about 0.19. A timeout only warns, which is why several callers check the
        // size again.
        if (!QTest::qWaitFor([&] { return QFileInfo(partial()).size() == 200'000 && task->progress().value() == held; },
                             10000))
            qWarning("the transfer never reached the stall");
        return task;
    }

    // Watchdog ticks with no progress between them.
    void stallTicks(int count)
    {
        // By default QVERIFY returns only from this helper, so after a failed tick the calling
        // test still runs on, with the failure recorded.
        for (int i = 0; i < count; ++i)
            QVERIFY(timers.tick());
    }

    // Ticks the watchdog until it starts the transfer again.
    void retryNow(const LogCollector &logs)
    {
        const QString retrying = QStringLiteral("INFO DownloadManager - Retry timer: retrying download.");
        const int before = logs.count(retrying);
        // One tick may be spent on noticing earlier progress before the stalled ticks begin to
        // count. With a limit of five that makes six ticks, inside the ten allowed here; the cap
        // keeps a retry that never comes from looping for ever.
        for (int i = 0; i < 2 * DownloadManager::stalledTicksBeforeRetry && logs.count(retrying) == before; ++i)
            QVERIFY(timers.tick());
        QVERIFY(logs.count(retrying) > before);
    }
};

// The digest the transfer took is the final file's MD5, whatever bytes it holds.
bool digestDescribesTheFile(const DownloadTask &task, const QString &path)
{
    // Hashes the file as it lies on disk, independently of the digest that was built up during the
    // transfer.
    const QByteArray md5 = QCryptographicHash::hash(readFile(path), QCryptographicHash::Md5);
    if (!task.digest() || task.digest()->md5 != md5 || !task.digest()->describes(path)) {
        // The temporaries made by toHex() live until the end of this statement, so the pointers
        // taken from them stay valid for the call.
        qWarning("digest %s, file %s", task.digest() ? task.digest()->md5.toHex().constData() : "none",
                 md5.toHex().constData());
        return false;
    }
    return true;
}

// For log lines that begin with fixed words and continue with details that vary.
int linesStartingWith(const LogCollector &logs, const QString &start)
{
    const QStringList lines = logs.lines();
    return int(
        std::count_if(lines.cbegin(), lines.cend(), [&](const QString &line) { return line.startsWith(start); }));
}

} // namespace

class TestDownloadManager : public QObject
{
    Q_OBJECT

private slots:
    // A partialBytes of -1 means that no partial file exists before the start. The range column
    // holds what the last request asked for, which in the rows that start again is the second
    // request.
    void transfers_data()
    {
        QTest::addColumn<qsizetype>("partialBytes");
        QTest::addColumn<bool>("garbagePartial");
        QTest::addColumn<bool>("ignoreRange");
        QTest::addColumn<qint64>("rangeShift");
        QTest::addColumn<QString>("range");
        // Has to equal the size of Fixture::content; the row for the last byte is worked out from
        // it.
        const qsizetype size = 1024 * 1024 + 17;

        QTest::newRow("fresh") << qsizetype(-1) << false << false << qint64(0) << "bytes=0-";
        QTest::newRow("resumes the partial file")
            << qsizetype(300'000) << false << false << qint64(0) << "bytes=300000-";
        QTest::newRow("resumes inside the first block")
            << qsizetype(1000) << false << false << qint64(0) << "bytes=1000-";
        // Asks for "bytes=1048592-", which leaves exactly one byte to fetch.
        QTest::newRow("resumes at the last byte")
            << size - 1 << false << false << qint64(0) << QString("bytes=%1-").arg(size - 1);
        // A damaged partial file is continued as it is: the digest shows the damage.
        QTest::newRow("resumes a damaged partial file")
            << qsizetype(300'000) << true << false << qint64(0) << "bytes=300000-";
        // A server answering 200 to a range sends the whole file: the partial
        // bytes must not stay in front of it.
        QTest::newRow("whole body replaces the partial file")
            << qsizetype(300'000) << true << true << qint64(0) << "bytes=300000-";
        // The file on the server shrank: the 416 must not make the old bytes the package.
        QTest::newRow("partial longer than the server's file starts again")
            << size + 500 << true << false << qint64(0) << "bytes=0-";
        // The answer covers a range 1000 bytes off the one requested. Appending it would put bytes
        // in the wrong place, so the transfer has to begin again from zero.
        QTest::newRow("range answer from elsewhere starts again")
            << qsizetype(300'000) << false << false << qint64(-1000) << "bytes=0-";
    }

    void transfers()
    {
        QFETCH(qsizetype, partialBytes);
        QFETCH(bool, garbagePartial);
        QFETCH(bool, ignoreRange);
        QFETCH(qint64, rangeShift);
        QFETCH(QString, range);
        Fixture f;
        f.backend.serveFile("/packages/NAVI_EU.zip", f.content, {.ignoreRange = ignoreRange, .rangeShift = rangeShift});
        // The garbage is a run of the letter g, so any of it left in the final file makes the
        // comparison with the content fail.
        if (partialBytes >= 0)
            QVERIFY(
                writeFile(f.partial(), garbagePartial ? QByteArray(partialBytes, 'g') : f.content.left(partialBytes)));

        const auto task = f.start();
        QTRY_VERIFY_WITH_TIMEOUT(task->status().value() == DownloadStatus::completed, 10000);
        // With a partial file 500 bytes too long, the first request starts at 1049093 and is
        // answered with 416. The one checked here is the request that follows, from byte 0.
        QCOMPARE(f.backend.lastRequest("/packages/NAVI_EU.zip").headers.value("range"), range);
        // A compressed body would have another length and other offsets than the file, so neither
        // ranges nor the total size would fit.
        QCOMPARE(f.backend.lastRequest("/packages/NAVI_EU.zip").headers.value("accept-encoding"), "identity");
        QCOMPARE(f.manager->totalBytes().value_or(-1), qint64(f.content.size()));
        // The final file differs from the server's in one case only: a damaged partial file
        // shorter than the whole that was really resumed. If the server ignores the range, or the
        // partial file is too long, the damaged bytes are replaced and the contents match.
        QCOMPARE(readFile(f.target()) == f.content,
                 !(garbagePartial && !ignoreRange && partialBytes < f.content.size()));
        // Holds for the damaged row as well, because the digest describes the bytes that are there
        // and not the ones that should be.
        QVERIFY(digestDescribesTheFile(*task, f.target()));
        QVERIFY(!QFile::exists(f.partial()));
        QCOMPARE(task->progress().value(), 1.0);
        QVERIFY(!f.timers.isRunning());
    }

    // Either header can identify the version of a file, so both are tried as the validator of a
    // resumed request.
    void changedFileComesBackWhole_data()
    {
        QTest::addColumn<QByteArray>("validator");
        QTest::addColumn<QByteArray>("newValidator");
        QTest::newRow("ETag") << QByteArray("ETag") << QByteArray("\"v2\"");
        QTest::newRow("Last-Modified") << QByteArray("Last-Modified") << QByteArray("Tue, 02 Jun 2026 10:00:00 GMT");
    }

    void changedFileComesBackWhole()
    {
        QFETCH(QByteArray, validator);
        QFETCH(QByteArray, newValidator);
        Fixture f;
        const QByteArray first = validator == "ETag" ? "\"v1\"" : "Mon, 01 Jun 2026 10:00:00 GMT";
        // The first answer breaks off after 400 000 bytes and carries the first validator, which
        // the manager has to remember for its next request.
        f.backend.serveFile("/packages/NAVI_EU.zip", f.content,
                            {.cutAfter = 400'000, .cutTimes = 1, .headers = {{validator, first}}});
        const auto task = f.start();
        QTRY_VERIFY_WITH_TIMEOUT(f.backend.hits("/packages/NAVI_EU.zip") == 1 && task->progress().value() > 0, 10000);
        QTest::qWait(300);        // let the cut arrive
        QVERIFY(f.timers.tick()); // sees the progress made

        // The server now has another version of the file, of the same length.
        QByteArray changed = f.content;
        // Reversing keeps the length, so only the validator can tell that the file has changed.
        std::reverse(changed.begin(), changed.end());
        f.backend.serveFile("/packages/NAVI_EU.zip", changed, {.headers = {{validator, newValidator}}});
        // The fifth tick without progress starts the next request.
        f.stallTicks(5);
        QTRY_VERIFY_WITH_TIMEOUT(task->status().value() == DownloadStatus::completed, 10000);
        // If-Range sends the validator of the first answer. As it no longer matches, the server
        // replies with the whole file, and the old first bytes must not be joined to the new rest.
        QCOMPARE(f.backend.lastRequest("/packages/NAVI_EU.zip").headers.value("if-range"), QString::fromLatin1(first));
        QCOMPARE(readFile(f.target()) == changed, true);
    }

    // In the three number columns -1 stands for a value the header leaves open; rows that are not
    // valid carry zeros that contentRanges never compares.
    void contentRanges_data()
    {
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<qint64>("first");
        QTest::addColumn<qint64>("last");
        QTest::addColumn<qint64>("length"); // -1: "*"
        // The last position is inclusive, so 199 is the highest one possible for a length of 200.
        QTest::newRow("range") << QByteArray("bytes 100-199/200") << true << qint64(100) << qint64(199) << qint64(200);
        QTest::newRow("unknown length") << QByteArray("bytes 0-9/*") << true << qint64(0) << qint64(9) << qint64(-1);
        // The form that comes with a 416 answer: it names no range, only the length of the file.
        // The manager needs that length to tell a complete partial file from one that is too long.
        QTest::newRow("unsatisfied") << QByteArray("bytes */4096") << true << qint64(-1) << qint64(-1) << qint64(4096);
        QTest::newRow("missing") << QByteArray() << false << qint64(0) << qint64(0) << qint64(0);
        QTest::newRow("other unit") << QByteArray("items 0-9/10") << false << qint64(0) << qint64(0) << qint64(0);
        QTest::newRow("end before start") << QByteArray("bytes 9-0/10") << false << qint64(0) << qint64(0) << qint64(0);
        // Positions 0 to 10 are eleven bytes, one more than the stated length, so the header
        // contradicts itself.
        QTest::newRow("end past the length")
            << QByteArray("bytes 0-10/10") << false << qint64(0) << qint64(0) << qint64(0);
        QTest::newRow("negative") << QByteArray("bytes -5-9/10") << false << qint64(0) << qint64(0) << qint64(0);
        QTest::newRow("nothing known") << QByteArray("bytes */*") << false << qint64(0) << qint64(0) << qint64(0);
        // The length is larger than the greatest qint64, 9223372036854775807, and must be refused
        // and not wrapped round.
        QTest::newRow("beyond 64 bits") << QByteArray("bytes 0-1/99999999999999999999") << false << qint64(0)
                                        << qint64(0) << qint64(0);
    }

    void contentRanges()
    {
        QFETCH(QByteArray, header);
        QFETCH(bool, valid);
        QFETCH(qint64, first);
        QFETCH(qint64, last);
        QFETCH(qint64, length);
        const auto range = ContentRange::parse(header);
        QCOMPARE(range.has_value(), valid);
        if (!valid)
            return;
        QCOMPARE(range->first.value_or(-1), first);
        QCOMPARE(range->last.value_or(-1), last);
        QCOMPARE(range->completeLength.value_or(-1), length);
    }

    void finalFileAlreadyThereNeedsNoRequest()
    {
        Fixture f;
        f.backend.serveFile("/packages/NAVI_EU.zip", f.content);
        // The text is deliberately unlike the server's file: a file under the final name is taken
        // as finished without looking at its content.
        QVERIFY(writeFile(f.target(), "kept from before"));
        LogCollector logs;
        const auto task = f.start();
        // No waiting here, since the task is already completed when startDownload returns.
        QCOMPARE(task->status().value(), DownloadStatus::completed);
        QCOMPARE(f.backend.hits("/packages/NAVI_EU.zip"), 0);
        QVERIFY(logs.contains("INFO DownloadManager - Download completed. File already in folder " + f.target()));
    }

    void completePartialAnswered416TakesFinalName()
    {
        Fixture f;
        f.backend.serveFile("/packages/NAVI_EU.zip", f.content);
        // The partial file is already whole, so the request starts at byte 1048593 and gets a 416.
        // The length in that answer equals the bytes on disk, so the file is renamed and not
        // fetched again.
        QVERIFY(writeFile(f.partial(), f.content));
        LogCollector logs;
        const auto task = f.start();
        QTRY_VERIFY_WITH_TIMEOUT(task->status().value() == DownloadStatus::completed, 10000);
        QCOMPARE(readFile(f.target()) == f.content, true);
        QVERIFY(digestDescribesTheFile(*task, f.target()));
        // arg() replaces both %1 marks with the same number, because the requested start and the
        // total size are equal here.
        QVERIFY(
            logs.contains(QStringLiteral("SEVERE DownloadManager - Requested bytes (%1) exceeds total file size (%1)")
                              .arg(f.content.size())));
        QVERIFY(logs.contains("INFO DownloadManager - File renamed to " + f.target()));
    }

    void cutConnectionResumesByteIdentical()
    {
        Fixture f;
        f.backend.serveFile("/packages/NAVI_EU.zip", f.content, {.cutAfter = 400'000, .cutTimes = 1});
        const auto task = f.start();
        QTRY_VERIFY_WITH_TIMEOUT(f.backend.hits("/packages/NAVI_EU.zip") == 1 && task->progress().value() > 0, 10000);
        QTest::qWait(300); // let the cut arrive
        // Interrupted: not under the final name, the bytes so far kept.
        QCOMPARE(task->status().value(), DownloadStatus::downloading);
        QVERIFY(!QFile::exists(f.target()));
        // Up to 400 000 bytes were sent, but fewer may have reached the disk before the cut. The
        // next request therefore has to start at the size of the file and not at the number of
        // bytes sent.
        const qint64 kept = QFileInfo(f.partial()).size();
        QVERIFY(kept > 0 && kept <= 400'000);

        QVERIFY(f.timers.tick()); // sees the progress made
        f.stallTicks(5);
        QTRY_VERIFY_WITH_TIMEOUT(task->status().value() == DownloadStatus::completed, 10000);
        QCOMPARE(f.backend.lastRequest("/packages/NAVI_EU.zip").headers.value("range"),
                 "bytes=" + QString::number(kept) + "-");
        QCOMPARE(readFile(f.target()) == f.content, true);
        QVERIFY(digestDescribesTheFile(*task, f.target()));
    }

    // Someone else writes to the partial file between two attempts: the
    // digest follows the bytes on disk, not the ones the transfer wrote.
    void partialFileChangedBetweenAttemptsIsReadAgain()
    {
        Fixture f;
        LogCollector logs;
        const auto task = f.startStalled();
        {
            QFile partial(f.partial());
            // ReadWrite does not truncate the file, so the 200 000 bytes stay and only one of them
            // is changed.
            QVERIFY(partial.open(QIODevice::ReadWrite));
            QVERIFY(partial.seek(1234));
            // XOR with a value other than zero always changes the byte. The size stays the same,
            // so it gives no sign that someone else wrote to the file.
            QVERIFY(partial.write(QByteArray(1, char(f.content.at(1234) ^ 0x55))) == 1);
            partial.close();
            // An old time, as a copy that keeps times would leave.
            QVERIFY(partial.open(QIODevice::ReadWrite));
            // The file was closed first so that the write is done before the time is set; a later
            // flush would put the current time back. With a date in 2020, looking for a newer file
            // would not find the change either.
            QVERIFY(partial.setFileTime(QDateTime(QDate(2020, 1, 1), QTime(0, 0)), QFileDevice::FileModificationTime));
        }
        f.backend.serveFile("/packages/NAVI_EU.zip", f.content);
        f.retryNow(logs);
        QTRY_VERIFY_WITH_TIMEOUT(task->status().value() == DownloadStatus::completed, 10000);
        // The resumed transfer does not repair the foreign byte. It stays in the final file, and
        // the digest has to include it.
        QCOMPARE(readFile(f.target()).at(1234), char(f.content.at(1234) ^ 0x55));
        QVERIFY(digestDescribesTheFile(*task, f.target()));
    }

    void stallRetriesOnFifthTickWhenOnline()
    {
        Fixture f;
        LogCollector logs;
        const auto task = f.startStalled();
        QCOMPARE(QFileInfo(f.partial()).size(), qint64(200'000));
        QVERIFY(f.timers.tick()); // sees the progress made
        *f.online = false;
        // The fifth tick asks the probe once. As it answers offline no request is sent, so the
        // server still counts one hit.
        f.stallTicks(5);
        QCOMPARE(*f.probes, 1);
        QVERIFY(logs.contains("INFO DownloadManager - Retry timer: No internet connection."));
        QCOMPARE(f.backend.hits("/packages/NAVI_EU.zip"), 1);

        *f.online = true;
        // After the refused retry the count begins at zero: four ticks ask nothing, and the fifth
        // asks the probe for the second time.
        f.stallTicks(4);
        QCOMPARE(*f.probes, 1); // the count started again
        QVERIFY(logs.contains("INFO DownloadManager - Retry counter 4"));
        f.stallTicks(1);
        QCOMPARE(*f.probes, 2);
        // The new request goes out only after the probe has answered, so its arrival has to be
        // waited for.
        QTRY_COMPARE_WITH_TIMEOUT(f.backend.hits("/packages/NAVI_EU.zip"), 2, 10000);
        QCOMPARE(f.backend.lastRequest("/packages/NAVI_EU.zip").headers.value("range"),
                 QStringLiteral("bytes=200000-"));
        f.backend.releaseStalls();
        QTRY_VERIFY_WITH_TIMEOUT(task->status().value() == DownloadStatus::completed, 10000);
        QCOMPARE(readFile(f.target()) == f.content, true);
        QVERIFY(logs.contains("INFO DownloadManager - Subscription closed on retry download"));
    }

    void pauseTwiceThenResumeOnceContinues()
    {
        Fixture f;
        LogCollector logs;
        const auto task = f.startStalled();
        QCOMPARE(QFileInfo(f.partial()).size(), qint64(200'000));
        // Pauses do not add up: each call is logged, but the single resume further down is enough
        // to continue.
        await(f.manager->pauseDownload());
        await(f.manager->pauseDownload());
        QCOMPARE(logs.count("INFO DownloadManager - Download has been paused."), 2);
        QCOMPARE(task->status().value(), DownloadStatus::paused);
        // With the watchdog stopped, a long pause is not mistaken for a stall and starts no retry.
        QVERIFY(!f.timers.isRunning());

        // The server now sends the rest while the download is still paused, and none of it may
        // reach the disk until the resume.
        f.backend.releaseStalls();
        QTest::qWait(300);
        QCOMPARE(QFileInfo(f.partial()).size(), qint64(200'000)); // held while paused

        await(f.manager->resumeDownload());
        QCOMPARE(task->status().value(), DownloadStatus::downloading);
        QTRY_VERIFY_WITH_TIMEOUT(task->status().value() == DownloadStatus::completed, 10000);
        QCOMPARE(readFile(f.target()) == f.content, true);
        // One hit in all: the resume went on with the open transfer and did not send a second
        // request.
        QCOMPARE(f.backend.hits("/packages/NAVI_EU.zip"), 1);
    }

    void cancelKeepsPartialFile()
    {
        Fixture f;
        LogCollector logs;
        const auto task = f.startStalled();
        QCOMPARE(QFileInfo(f.partial()).size(), qint64(200'000));
        await(f.manager->cancelDownload());
        // Lets the remaining bytes arrive after the cancel and gives the event loop time to
        // deliver them. The partial file must still end at 200 000 bytes.
        f.backend.releaseStalls();
        QTest::qWait(200);
        QCOMPARE(task->status().value(), DownloadStatus::canceled);
        QCOMPARE(readFile(f.partial()) == f.content.left(200'000), true);
        QVERIFY(!QFile::exists(f.target()));
        QVERIFY(logs.contains("INFO DownloadManager - Subscription closed on cancel download"));
        QVERIFY(logs.contains("INFO DownloadManager - File access closed on cancel download"));
    }

    // The program closes during a download: the downloader goes first, the
    // transfer's answers arrive after it. The partial file stays for next time.
    void destroyedMidTransfer_data()
    {
        QTest::addColumn<bool>("paused");
        QTest::newRow("downloading") << false;
        QTest::newRow("paused") << true;
    }

    void destroyedMidTransfer()
    {
        QFETCH(bool, paused);
        Fixture f;
        const auto task = f.startStalled();
        if (paused)
            await(f.manager->pauseDownload());
        // The manager is destroyed while the test still holds the task. The wait that follows runs
        // the event loop, so an answer that still reached for the manager would show up there.
        f.manager.reset();
        f.backend.releaseStalls();
        QTest::qWait(300);
        QCOMPARE(readFile(f.partial()) == f.content.left(200'000), true);
        QVERIFY(!QFile::exists(f.target()));
    }

    // A numeric answer is sent as that HTTP status; the other texts are switches that
    // terminalAnswers takes apart.
    void terminalAnswers_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("reason"); // -1: the download keeps trying
        // Server errors may pass, and so may 408 and 429, although they are 4xx codes like 403 and
        // 404. For these the task has to stay alive.
        const int heals = -1;
        QTest::newRow("404") << "404" << int(DownloadFailureReason::notFound);
        QTest::newRow("403") << "403" << int(DownloadFailureReason::rejected);
        QTest::newRow("no length") << "chunked" << int(DownloadFailureReason::noLength);
        QTest::newRow("certificate for another host") << "wrong host" << int(DownloadFailureReason::tls);
        QTest::newRow("redirect to plain HTTP") << "to http" << int(DownloadFailureReason::redirect);
        QTest::newRow("proxy refuses the password") << "proxy" << int(DownloadFailureReason::proxyRejected);
        QTest::newRow("500 heals") << "500" << heals;
        QTest::newRow("503 heals") << "503" << heals;
        QTest::newRow("408 heals") << "408" << heals;
        QTest::newRow("429 heals") << "429" << heals;
    }

    void terminalAnswers()
    {
        QFETCH(QString, answer);
        QFETCH(int, reason);
        // Declared before the fixture, so the proxy is destroyed after the manager that talks to
        // it.
        std::unique_ptr<TestProxyServer> proxy;
        auto channel = std::make_shared<FakeProxyChannel>();
        if (answer == "proxy") {
            proxy = std::make_unique<TestProxyServer>("mivra", "right", TestProxyServer::Program::squid);
            // The proxy expects the password "right" while the channel hands out "wrong", so the
            // proxy turns the connection down.
            channel
                ->answer = QStringLiteral(
                               R"([{"host":"127.0.0.1","port":"%1","type":"http","user":"mivra","password":"wrong"}])")
                               .arg(proxy->port());
        }
        Fixture f(answer == "wrong host" ? TestBackend::Certificate::wrongHost : TestBackend::Certificate::trusted,
                  channel);
        const QString path = "/packages/NAVI_EU.zip";
        bool ok = false;
        // toInt() sets ok in the initialiser, and the condition then tests it, so texts such as
        // "to http" go on to the branches below. "wrong host" and "proxy" reach the last branch
        // and serve the normal file, because their failure comes from the certificate or the proxy
        // and not from the answer.
        if (const int status = answer.toInt(&ok); ok)
            f.backend.answer("GET", path, status, "no");
        else if (answer == "chunked")
            f.backend.serveFile(path, f.content, {.chunked = true});
        else if (answer == "to http")
            f.backend.answer("GET", path,
                             {{302, "", "text/plain", {{"Location", "http://127.0.0.1:1/NAVI_EU.zip"}}, {}}});
        else
            f.backend.serveFile(path, f.content);
        LogCollector logs;
        const auto task = f.start();
        if (reason < 0) {
            QTRY_VERIFY_WITH_TIMEOUT(f.backend.hits(path) >= 1, 10000);
            // Gives a wrong decision time to show: after it the task must still be downloading,
            // with the watchdog running to try again and no failure set.
            QTest::qWait(300);
            QCOMPARE(task->status().value(), DownloadStatus::downloading);
            QVERIFY(f.timers.isRunning());
            QVERIFY(!task->failure());
            return;
        }
        QTRY_COMPARE_WITH_TIMEOUT(task->status().value(), DownloadStatus::failed, 10000);
        QVERIFY(task->failure());
        QCOMPARE(int(task->failure()->reason), reason);
        QVERIFY(!task->failure()->message.isEmpty());
        // A watchdog left running would go on retrying a download that has already been reported
        // as failed.
        QVERIFY(!f.timers.isRunning());
        QVERIFY(!QFile::exists(f.target()));
        QVERIFY(logs.contains("SEVERE DownloadManager - Download failed, a retry cannot help: "
                              + task->failure()->message));
    }

    // A server whose answers can never make up the file: each attempt ends
    // the same way without a byte that was not on disk before, and after
    // undeliverableAttempts of them the task fails instead of trying every
    // 15 s for ever.
    void undeliverableAnswersFail_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<qsizetype>("partialBytes"); // of the file, on disk before the start
        QTest::newRow("range starting off the byte asked for") << "shifted" << qsizetype(0);
        QTest::newRow("range answer without Content-Range") << "no range" << qsizetype(0);
        // cutAfter counts from the start of the file. With 300 000 bytes on disk and a cut at 300
        // 000, the resumed answer adds nothing.
        QTest::newRow("body shorter than its length") << "short" << qsizetype(300'000);
        QTest::newRow("416 for the first byte") << "416" << qsizetype(0);
        QTest::newRow("416 for the first byte, no length") << "416 bare" << qsizetype(0);
        // The server begins again at byte 0 but stops at 300 000, no further than what is already
        // on disk, so this attempt brings nothing new either.
        QTest::newRow("whole file again, cut before the partial length") << "ignores range" << qsizetype(300'000);
    }

    void undeliverableAnswersFail()
    {
        QFETCH(QString, answer);
        QFETCH(qsizetype, partialBytes);
        Fixture f;
        const QString path = "/packages/NAVI_EU.zip";
        const QByteArray size = QByteArray::number(f.content.size());
        if (answer == "shifted")
            f.backend.serveFile(path, f.content, {.rangeShift = 1000});
        else if (answer == "no range")
            f.backend.answer("GET", path, {{206, QByteArray(1000, 'x'), "application/octet-stream", {}, {}}});
        else if (answer == "short")
            f.backend.serveFile(path, f.content, {.cutAfter = 300'000});
        else if (answer == "416")
            f.backend.answer("GET", path, {{416, "", "text/plain", {{"Content-Range", "bytes */" + size}}, {}}});
        else if (answer == "416 bare")
            f.backend.answer("GET", path, 416);
        else
            f.backend.serveFile(path, f.content, {.cutAfter = 300'000, .ignoreRange = true});
        if (partialBytes > 0)
            QVERIFY(writeFile(f.partial(), f.content.left(partialBytes)));
        LogCollector logs;
        // Only the start of the line is compared, through linesStartingWith, as its end may differ
        // between attempts.
        const QString fruitless = "WARNING DownloadManager - The attempt kept no new byte";
        const auto task = f.start();
        for (int attempt = 1; attempt <= DownloadManager::undeliverableAttempts; ++attempt) {
            // Waits until this attempt has ended before the watchdog is ticked, so that ticks and
            // attempts stay in step.
            QTRY_COMPARE_WITH_TIMEOUT(linesStartingWith(logs, fruitless), attempt, 10000);
            // The last attempt fails the task by itself. A further retryNow would find no running
            // watchdog to tick.
            if (attempt == DownloadManager::undeliverableAttempts)
                break;
            QCOMPARE(task->status().value(), DownloadStatus::downloading);
            f.retryNow(logs);
        }
        QCOMPARE(task->status().value(), DownloadStatus::failed);
        QVERIFY(task->failure());
        QCOMPARE(task->failure()->reason, DownloadFailureReason::undeliverable);
        QVERIFY(logs.contains("SEVERE DownloadManager - Download failed, a retry cannot help: "
                              + task->failure()->message));
        QVERIFY(!f.timers.isRunning());
        QVERIFY(!QFile::exists(f.target()));
        QCOMPARE(readFile(f.partial()) == f.content.left(partialBytes), true); // what was kept stays
    }

    // Cut on every answer, but each time further on: every attempt keeps new
    // bytes, so more cuts than undeliverableAttempts still end in the file,
    // whether the server resumes or sends the whole file again.
    void cutsThatKeepNewBytesGoOn_data()
    {
        QTest::addColumn<bool>("ignoreRange");
        QTest::newRow("resumed") << false;
        QTest::newRow("whole file each time") << true;
    }

    void cutsThatKeepNewBytesGoOn()
    {
        QFETCH(bool, ignoreRange);
        Fixture f;
        const QString path = "/packages/NAVI_EU.zip";
        LogCollector logs;
        const QString ended = "INFO DownloadManager - File access closed on stream error";
        std::shared_ptr<DownloadTask> task;
        // Two more cuts than the limit for fruitless attempts, so the test fails if attempts that
        // did keep new bytes are counted too. The last cut must lie inside the 1 048 593 bytes: in
        // steps of 100 000 there is room for ten cuts, which allows a limit of up to eight.
        const int cuts = DownloadManager::undeliverableAttempts + 2;
        for (int cut = 1; cut <= cuts; ++cut) {
            f.backend.serveFile(path, f.content, {.cutAfter = cut * 100'000, .ignoreRange = ignoreRange});
            if (cut == 1)
                task = f.start();
            else
                f.retryNow(logs);
            // Each cut closes the file once, so the number of these lines tells that the current
            // attempt is over.
            QTRY_COMPARE_WITH_TIMEOUT(logs.count(ended), cut, 10000);
            // The file must have grown to the new cut, to 300 000 bytes after the third. With
            // ignoreRange the server starts from zero each time, yet the size has to come out the
            // same.
            QCOMPARE(QFileInfo(f.partial()).size(), qint64(cut * 100'000));
        }
        f.backend.serveFile(path, f.content, {.ignoreRange = ignoreRange});
        f.retryNow(logs);
        QTRY_COMPARE_WITH_TIMEOUT(task->status().value(), DownloadStatus::completed, 10000);
        QCOMPARE(readFile(f.target()) == f.content, true);
        QCOMPARE(linesStartingWith(logs, "WARNING DownloadManager - The attempt kept no new byte"), 0);
    }

    void failedRenameIsAFailure()
    {
        Fixture f;
        LogCollector logs;
        const auto task = f.startStalled();
        // The check for a finished file was passed at the start, so the directory is met only by
        // the rename at the end, which cannot put a file in its place.
        QVERIFY(QDir().mkdir(f.target())); // something else took the final name meanwhile
        f.backend.releaseStalls();
        QTRY_COMPARE_WITH_TIMEOUT(task->status().value(), DownloadStatus::failed, 10000);
        QCOMPARE(task->failure()->reason, DownloadFailureReason::fileError);
        QVERIFY(task->failure()->message.startsWith("Cannot rename " + f.partial() + " to " + f.target() + ": "));
        QCOMPARE(readFile(f.partial()) == f.content, true); // the bytes are kept
        QVERIFY(logs.contains("WARNING DownloadManager - Error renaming file"));
    }

    void fullDiskFails()
    {
        Fixture f;
        // A small file system of its own (needs root to mount).
        if (::mount("tmpfs", QFile::encodeName(f.dir.path()).constData(), "tmpfs", 0, "size=256k") != 0)
            QSKIP("mounting a small tmpfs needs root");
        // Declared after the fixture, so it runs first and the temporary folder is free again
        // before it is removed. MNT_DETACH is needed because the manager still exists at that
        // point and may hold a file open on the mount.
        auto unmount = qScopeGuard([&f] { ::umount2(QFile::encodeName(f.dir.path()).constData(), MNT_DETACH); });
        f.backend.serveFile("/packages/NAVI_EU.zip", f.content);
        const auto task = f.start();
        // The package is over 1 MiB and the file system holds 256 KiB, so a write fails part of
        // the way through.
        QTRY_COMPARE_WITH_TIMEOUT(task->status().value(), DownloadStatus::failed, 10000);
        QCOMPARE(task->failure()->reason, DownloadFailureReason::diskFull);
        // "No space left" is the start of the system's own text for a full disk, so the cause has
        // to be passed on in the message.
        QVERIFY2(task->failure()->message.contains("No space left"), qPrintable(task->failure()->message));
        QVERIFY(!QFile::exists(f.target()));
        QVERIFY(!f.timers.isRunning());
    }

    // When the target is a folder, the file name is the last part of the address path without its
    // query: "NAVI_EU.zip?sig=abc" gives NAVI_EU.zip. A path that ends in a slash offers no name.
    void targets_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("valid");
        QTest::newRow("name from the address") << "/packages/NAVI_EU.zip?sig=abc" << true;
        QTest::newRow("no name in the address") << "/packages/" << false;
    }

    void targets()
    {
        QFETCH(QString, url);
        QFETCH(bool, valid);
        Fixture f;
        f.backend.serveFile("/packages/NAVI_EU.zip", f.content);
        // The server's address ends in a slash and the row's path begins with one, so one of the
        // two is cut off.
        const QString address = f.backend.url("/").toString().chopped(1) + url;
        if (!valid) {
            // The exception comes out of startDownload itself, so the caller gets no task to
            // watch.
            QVERIFY_THROWS_EXCEPTION(ArgumentException, f.manager->startDownload(address, f.dir.path()));
            return;
        }
        const auto task = f.manager->startDownload(address, f.dir.path());
        QCOMPARE(task->request().path, f.target());
        QTRY_VERIFY_WITH_TIMEOUT(task->status().value() == DownloadStatus::completed, 10000);
    }

    void emptyAddressIsRefused()
    {
        Fixture f;
        try {
            f.manager->startDownload(QString(), f.target());
            QFAIL("no exception");
        } catch (const ArgumentException &e) {
            // The quotes make an empty address visible in the message.
            QCOMPARE(e.message(), QStringLiteral("Url \"\" is not valid"));
        }
    }
};

QTEST_MAIN(TestDownloadManager)
#include "test_download_manager.moc"
