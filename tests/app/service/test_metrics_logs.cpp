/*
 * Tests the metric stream, the sending of counts and the upload of the logs. The stream tests use
 * a recording service and need the event loop to run before anything is sent. The others build a
 * Fixture, whose service talks to a local test backend: a test first sets the backend's answer,
 * then awaits the call, then inspects the request that arrived. The upload tests also look at the
 * archive itself, its contents, its file modes and its removal after success or failure.
 */
#include "coro_test.h"
#include "fake_clock.h"
#include "fake_proxy_channel.h"
#include "fixed_config.h"
#include "log_collector.h"
#include "memory_credential_store.h"
#include "providers/xelo_provider.h"
#include "recording_metrics_service.h"
#include "service/metric_stream_service.h"
#include "service/metrics_logs_service/metrics_logs_service_impl.h"
#include "service/metrics_logs_service/metrics_logs_service_test.h"
#include "test_backend.h"
#include "test_certificates.h"
#include "loopback_client.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QTemporaryDir>
#include <QtTest>

#include <archive.h>
#include <archive_entry.h>

#include <sys/stat.h>

using namespace std::chrono_literals;

namespace {

// Names and contents of the entries of a ZIP archive in memory.
QMap<QString, QByteArray> zipEntries(const QByteArray &zip)
{
    // A QMap keeps its keys sorted, so callers can compare the names without regard to their order
    // in the archive.
    QMap<QString, QByteArray> entries;
    archive *a = archive_read_new();
    archive_read_support_format_zip(a);
    if (archive_read_open_memory(a, zip.constData(), size_t(zip.size())) != ARCHIVE_OK)
        return entries;
    archive_entry *entry;
    while (archive_read_next_header(a, &entry) == ARCHIVE_OK) {
        // The buffer takes its size from the entry's header and is then filled in a single read.
        QByteArray content(archive_entry_size(entry), Qt::Uninitialized);
        archive_read_data(a, content.data(), size_t(content.size()));
        entries.insert(QString::fromUtf8(archive_entry_pathname(entry)), content);
    }
    archive_read_free(a);
    return entries;
}

void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(content);
}

// Gives just the permission bits, such as 0600, or -1 when the path cannot be examined, which
// matches no expected mode.
int modeOf(const QString &path)
{
    struct stat status
    {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 0777) : -1;
}

// The upload's archive, wherever below the folder it is.
QString archiveBelow(const QString &folder)
{
    // Hidden is needed to look into folders whose names start with a dot; without it an archive
    // placed in one would go unnoticed.
    QDirIterator it(folder, {"logs.zip"}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    return it.hasNext() ? it.next() : QString();
}

// Members are destroyed in reverse order, so the service goes before the LogInitializer it was
// built with, and the folder goes last.
struct Fixture
{
    QTemporaryDir dir;
    TestBackend backend;
    std::shared_ptr<FixedConfig> config = std::make_shared<FixedConfig>();
    std::shared_ptr<TalloService> tallo;
    std::shared_ptr<FakeClock> clock;
    std::unique_ptr<LogInitializer> logs;
    std::unique_ptr<MetricsLogsServiceImpl> service;

    Fixture()
    {
        // The base has the path /m, which is why the tests set their answers under
        // /m/metrics/count and /m/logs.
        config->metricsBase = backend.url("/m").toString();
        config->metricsAuth = "Metrics-Auth";
        tallo = std::make_shared<TalloService>(std::make_shared<BoxStore>(std::make_shared<MemoryCredentialStore>()),
                                               dir.filePath("data"));
        await(tallo->init());
        QDir().mkpath(dir.filePath("logs"));
        clock = std::make_shared<FakeClock>(QDateTime::currentDateTime());
        logs = std::make_unique<LogInitializer>(AppPaths(dir.path()), "ORVO", clock);
        auto client = LoopbackClient::make().http;
        service = std::make_unique<MetricsLogsServiceImpl>(config, client, tallo, *logs);
    }
};

} // namespace

class TestMetricsLogs : public QObject
{
    Q_OBJECT

private slots:
    void eventsLeaveInOrderAfterTheStretch()
    {
        auto recorder = std::make_shared<RecordingMetricsService>();
        int lookups = 0;
        // The stream gets a function instead of a service, which lets the test count how often it
        // asks for one.
        MetricStreamService stream([&] {
            ++lookups;
            return recorder;
        });
        stream.add("first", "ok");
        stream.add("second", 404);
        stream.add("third", QJsonValue());
        QCOMPARE(recorder->sent.size(), 0); // nothing while the adding code runs
        // QTRY_COMPARE runs the event loop while it waits, and that is when the queued events go
        // out.
        QTRY_COMPARE(recorder->sent.size(), 3);
        QCOMPARE(recorder->sent, (QList<MetricRequest>{{"first", "ok"}, {"second", 404}, {"third", QJsonValue()}}));
        QCOMPARE(lookups, 3); // the service is looked up per event
    }

    void failedSendIsOneWarning()
    {
        auto recorder = std::make_shared<RecordingMetricsService>();
        recorder->failing = true;
        MetricStreamService stream([&] { return recorder; });
        LogCollector log;
        stream.add("mivra_brand", "ORVO");
        // Waits for the first record; the size must be exactly 1, so a second warning arriving
        // with it would fail the test.
        QTRY_COMPARE(log.records().size(), 1);
        QCOMPARE(log.records()[0].level, LogLevel::warning);
        QCOMPARE(log.records()[0].loggerName, QStringLiteral("EventService"));
        QVERIFY(log.records()[0].error);
    }

    void sendCountHeaders()
    {
        Fixture f;
        f.backend.answer("PUT", "/m/metrics/count", 200, "{}");
        // No token is stored yet, which covers the case without a customer: no gcid header, and
        // the null value is still sent as JSON null.
        await(f.service->sendCount({"mivra_language", QJsonValue()}));
        auto request = f.backend.lastRequest("/m/metrics/count");
        QCOMPARE(request.headers.value("authorization"), QStringLiteral("Metrics-Auth"));
        QVERIFY(!request.headers.contains("gcid")); // nobody signed in
        QCOMPARE(request.headers.value("sessionid"), QStringLiteral("unknown"));
        // Compared byte for byte, so the order of the keys and the lack of spaces matter too.
        QCOMPARE(request.body, QByteArray(R"({"name":"mivra_language","value":null})"));

        // The same service must pick up a token stored after it was built: the next request
        // carries G-42.
        await(f.tallo->setAuthToken(AuthToken("G-42", "token", 3599)));
        LogCollector log;
        await(f.service->sendCount({"mivra_brand", "ORVO"}));
        QCOMPARE(f.backend.lastRequest("/m/metrics/count").headers.value("gcid"), QStringLiteral("G-42"));
        QVERIFY(
            log.contains("SHOUT MetricsLogsService - Sending metric for gcId: G-42, name: mivra_brand, value: ORVO"));
    }

    void logUploadHoldsLastWeek()
    {
        Fixture f;
        const QString logs = f.dir.filePath("logs");
        writeFile(logs + "/ORVODownloadManager2.0-2026_12_14.log", "yesterday\n");
        // 300,000 equal bytes show that a larger file arrives complete and not just its beginning.
        writeFile(logs + "/ORVODownloadManager2.0-2026_12_15.log", QByteArray(300000, 'L'));
        // Files in subfolders stay out of the upload: the archive below must list just the two
        // files directly in logs.
        QDir().mkpath(logs + "/old");
        writeFile(logs + "/old/ORVODownloadManager2.0-2026_11_01.log", "moved aside\n");
        f.backend.answer("POST", "/m/logs", 200, R"({"caseId":"CASE-7","status":"RECEIVED"})", "application/json");
        await(f.tallo->setAuthToken(AuthToken("G-42", "token", 3599)));

        LogCollector log;
        const auto response = await(f.service->sendLog());
        QCOMPARE(response, LogResponse("CASE-7", "RECEIVED"));
        const auto request = f.backend.lastRequest("/m/logs");
        const QByteArray zip = request.files.value("file");
        QCOMPARE(request.fileNames.value("file"), QStringLiteral("logs.zip"));
        const auto entries = zipEntries(zip);
        QCOMPARE(entries.keys(),
                 (QStringList{"ORVODownloadManager2.0-2026_12_14.log", "ORVODownloadManager2.0-2026_12_15.log"}));
        QCOMPARE(entries.value("ORVODownloadManager2.0-2026_12_15.log"), QByteArray(300000, 'L'));
        // The checksum header holds the MD5 of the archive as it arrived, in Base64 and not in
        // hex: 16 bytes become 24 characters.
        const QString md5 = QString::fromLatin1(QCryptographicHash::hash(zip, QCryptographicHash::Md5).toBase64());
        QCOMPARE(request.headers.value("checksum"), md5);
        QCOMPARE(request.headers.value("gcid"), QStringLiteral("G-42"));
        QVERIFY(log.contains("INFO MetricsLogsService - Computed MD5 checksum: " + md5));
        QVERIFY(log.contains("INFO MetricsLogsService - Sending logs for gcId: G-42, checksum: " + md5));
        QVERIFY(!QFile::exists(logs + ".zip"));
        // The archive holds as many files as lastWeekFiles() reports, which ties the upload to
        // that selection.
        QCOMPARE(entries.size(), f.logs->lastWeekFiles().size());
    }

    void failedUploadRemovesArchive()
    {
        Fixture f;
        writeFile(f.dir.filePath("logs/today.log"), "line\n");
        f.backend.answer("POST", "/m/logs", 503, "slow down");
        try {
            await(f.service->sendLog());
            QFAIL("the upload did not fail");
        } catch (const HttpException &e) {
            // The backend's status must reach the caller unchanged in the exception.
            QCOMPARE(e.status(), 503);
        }
        // A single hit: the upload is not repeated after a 503.
        QCOMPARE(f.backend.hits("/m/logs"), 1);
        QVERIFY(!QFile::exists(f.dir.filePath("logs.zip")));
    }

    // The archive names the customer and the vehicles: while it waits for the
    // upload only its owner may read it, in a folder only its owner may enter.
    void archiveIsForTheOwnerOnly()
    {
        Fixture f;
        writeFile(f.dir.filePath("logs/today.log"), "VIN WBA00000000000001\n");
        // The delay keeps the upload open for a second, long enough to find the archive and read
        // its modes before it is removed.
        TestBackend::Answer slow{.status = 200,
                                 .body = R"({"caseId":"CASE-7","status":"RECEIVED"})",
                                 .contentType = "application/json",
                                 .delay = 1s};
        f.backend.answer("POST", "/m/logs", {slow});
        // Under this mask a file created with 0666 would get 0644 and a folder created with 0777
        // would get 0755, so the strict modes below cannot come from the environment.
        const mode_t mask = ::umask(022);
        // A QCoro task starts running when it is called. It is kept here and awaited only after
        // the checks, so they take place during the upload.
        auto sending = f.service->sendLog();
        QString archive;
        // The assignment sits inside the condition because the search is repeated until the
        // archive exists; the last path found is kept for the checks.
        QTRY_VERIFY(!(archive = archiveBelow(f.dir.path())).isEmpty());
        ::umask(mask);
        QCOMPARE(modeOf(archive), 0600);
        QCOMPARE(modeOf(QFileInfo(archive).absolutePath()), 0700);
        QCOMPARE(await(std::move(sending)), LogResponse("CASE-7", "RECEIVED"));
        QVERIFY(!QFile::exists(archive));
    }

    void localVariantAnswersAtOnce()
    {
        // Built without a backend, configuration or token store; the answer is fixed.
        MetricsLogsServiceTest local;
        QCOMPARE(await(local.sendLog()), LogResponse("testCaseId", "testStatus"));
    }
};

QTEST_GUILESS_MAIN(TestMetricsLogs)
#include "test_metrics_logs.moc"
