/*
 * Runs DownloadController against an HTTP backend on loopback. setupDownload asks the file service
 * where the package lies and, for AKAMAI, asks the network for its MD5; validateSourceChecksum
 * then takes the checksum the file should have; validateDownloadedFileChecksum compares the file
 * on disk with it, so the expected checksum must be handed over first. Later tests put a real
 * transfer by DownloadManager in between, and run the local build's DevDownloadController with its
 * LocalPackageServer.
 */
#include "controllers/dev_download_controller.h"
#include "controllers/download_controller.h"
#include "coro_test.h"
#include "exceptions/argument_exception.h"
#include "exceptions/cancelled_validation_exception.h"
#include "exceptions/missing_download_information_exception.h"
#include "fixed_config.h"
#include "log_collector.h"
#include "loopback_client.h"
#include "manual_timer.h"
#include "test_backend.h"
#include "test_files.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// One MD5 in two spellings: the controller is given hex, while Content-MD5 headers and its own
// comparison use Base64.
constexpr auto kHex = "5f363e0e58a95f06cbe9bbc662c5dfb6";
constexpr auto kBase64 = "XzY+DlipXwbL6bvGYsXftg==";

// Members are destroyed in reverse order, so the controller goes first and the backend last; the
// timers are declared ahead of the manager that uses their factory and so outlive it.
struct Fixture
{
    TestBackend backend;
    ManualTimers timers;
    std::shared_ptr<FixedConfig> config = std::make_shared<FixedConfig>();
    std::shared_ptr<DownloadManager> manager;
    std::unique_ptr<DownloadController> controller;

    Fixture()
    {
        // Only this client, the one the manager gets, carries default headers. They let the tests
        // tell which client sent a request.
        auto downloads = LoopbackClient::make().http;
        downloads->setDefaultHeaders({{"Authorization", "cdn-auth"}, {"brand", "ORVO"}});
        manager = std::make_shared<DownloadManager>(
            downloads, []() -> QCoro::Task<bool> { co_return true; }, timers.factory());
        // The controller gets a second client without those headers for its questions to the file
        // service.
        controller = std::make_unique<DownloadController>(config, LoopbackClient::make().http, manager);
    }

    // The file service points at the package; the network answers with the given MD5 header.
    void serve(const QByteArray &md5Header)
    {
        // The backend's address is known only at run time, so the Location is built from it rather
        // than written out.
        TestBackend::Answer located{.status = 307};
        located.headers.insert("Location", backend.url("/cdn/NAVI.zip").toString().toUtf8());
        backend.answer("HEAD", "/files/NAVI.zip", {located});
        TestBackend::Answer cdn{.status = 200};
        // An empty argument leaves the header out altogether, which is the case setupFailures
        // needs, instead of sending it without a value.
        if (!md5Header.isEmpty())
            cdn.headers.insert("Content-MD5", md5Header);
        backend.answer("HEAD", "/cdn/NAVI.zip", {cdn});
    }

    // Hands the task back without awaiting it, so that an exception surfaces in the caller's
    // await() and can be tested there.
    QCoro::Task<> setup(const QString &type)
    {
        return controller->setupDownload(type, QStringLiteral("session-1"), backend.url("/files/NAVI.zip").toString());
    }
};

// The file name is fixed and opening for writing truncates, so a second call replaces the first
// package. The file is closed on return, which puts the content on disk before anybody reads it.
QString writeTemp(QTemporaryDir &dir, const QByteArray &content)
{
    const QString path = dir.filePath(QStringLiteral("package.zip"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(content);
    return path;
}

} // namespace

class TestDownloadController : public QObject
{
    Q_OBJECT

private slots:
    void checksumsBecomeBase64()
    {
        QCOMPARE(DownloadController::base64OfHex(kHex), QString(kBase64));
        QCOMPARE(DownloadController::base64OfHex(QString(kHex).toUpper()), QString(kBase64));
        // 16 bytes make five groups of three and one byte left over: six groups of four
        // characters, 24 with the padding.
        QCOMPARE(DownloadController::base64OfHex(kHex).size(), 24);
    }

    void s3NeedsNoNetworkChecksum()
    {
        Fixture f;
        // With no checksum header on offer, a setup that asked the network would throw, as
        // setupFailures shows for AKAMAI.
        f.serve({});
        await(f.setup("s3"));
        // The type was given as "s3"; the controller keeps it, and sends it, in upper case.
        QCOMPARE(f.controller->fileStorageType(), QStringLiteral("S3"));
        QCOMPARE(f.controller->downloadUrl(), f.backend.url("/cdn/NAVI.zip").toString());
        const auto request = f.backend.lastRequest("/files/NAVI.zip");
        QCOMPARE(request.headers.value("dorn-environment"), QStringLiteral("EMEA-TEST"));
        QCOMPARE(request.headers.value("mivra-version"), QStringLiteral("2"));
        QCOMPARE(request.headers.value("dorn-file-storage-type"), QStringLiteral("S3"));
        QCOMPARE(request.headers.value("dorn-session"), QStringLiteral("session-1"));
        // The downloader's credentials must not reach the file service; their absence also shows
        // that the controller's own client sent this request.
        QVERIFY(!request.headers.contains("authorization"));
        QCOMPARE(f.backend.hits("/cdn/NAVI.zip"), 0); // no redirect followed, no network check
        // With S3 there is nothing to compare against, so the checksum is accepted as it is, but
        // it is still stored for the later check of the file.
        QVERIFY(f.controller->validateSourceChecksum(kHex));
        QCOMPARE(f.controller->expectedChecksum(), QString(kBase64));
    }

    void akamaiComparesTheNetworksChecksum_data()
    {
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<bool>("matches");
        QTest::newRow("same") << QByteArray(kBase64) << true;
        QTest::newRow("different") << QByteArray("AAAAAAAAAAAAAAAAAAAAAA==") << false;
    }

    void akamaiComparesTheNetworksChecksum()
    {
        QFETCH(QByteArray, header);
        QFETCH(bool, matches);
        Fixture f;
        f.serve(header);
        LogCollector logs;
        await(f.setup("AKAMAI"));
        const auto cdn = f.backend.lastRequest("/cdn/NAVI.zip");
        QCOMPARE(cdn.headers.value("authorization"), QStringLiteral("cdn-auth")); // the downloader's client
        QCOMPARE(cdn.headers.value("brand"), QStringLiteral("ORVO"));
        // Asks for the package without any content coding, so that the MD5 stands for the bytes as
        // they are downloaded.
        QCOMPARE(cdn.headers.value("accept-encoding"), QStringLiteral("identity"));
        // Upper-case hex must give the same outcome, since the comparison is made on the Base64
        // form. A mismatch is reported as false and logged as SEVERE, not thrown.
        QCOMPARE(f.controller->validateSourceChecksum(QString(kHex).toUpper()), matches);
        const QString
            line = matches ? QStringLiteral(
                       "INFO DownloadController - Content-MD5-Header from AKAMAI (%1) matches MD5 from DORN: (%2).")
                           : QStringLiteral("SEVERE DownloadController - Content-MD5-Header from AKAMAI: (%1) does not "
                                            "match MD5 from DORN: (%2).");
        QVERIFY(logs.contains(line.arg(QString::fromLatin1(header), kBase64)));
    }

    void setupLogsNoSecrets()
    {
        Fixture f;
        const QString cdn = f.backend.url("/cdn/NAVI.zip").toString();
        TestBackend::Answer located{.status = 307};
        // Each secret has its own number, so a failing log shows where it leaked from: 1 is the
        // Location query, 2 and 3 are the cookies of the two answers, 4 is the address the caller
        // passed.
        located.headers.insert("Location", (cdn + "?token=SECRET-1").toUtf8());
        located.headers.insert("Set-Cookie", "sid=SECRET-2; Secure");
        f.backend.answer("HEAD", "/files/NAVI.zip", {located});
        TestBackend::Answer checked{.status = 200};
        checked.headers.insert("Content-MD5", kBase64);
        checked.headers.insert("Set-Cookie", "edge=SECRET-3");
        f.backend.answer("HEAD", "/cdn/NAVI.zip", {checked});
        LogCollector logs;
        await(f.controller->setupDownload("AKAMAI", "session-1",
                                          f.backend.url("/files/NAVI.zip").toString() + "?sig=SECRET-4"));
        QCOMPARE(f.controller->downloadUrl(), cdn + "?token=SECRET-1"); // used whole, logged without its query
        // These checks prove that the addresses were logged at all; with an empty log the search
        // for secrets below would pass and mean nothing.
        QVERIFY(logs.contains("INFO DownloadController - Send HEAD request to Cloudfront: "
                              + f.backend.url("/files/NAVI.zip").toString()));
        QVERIFY(logs.contains("INFO DownloadController - Send HEAD request to AKAMAI: " + cdn));
        QVERIFY(logs.text().contains("Location: " + cdn));
        QVERIFY2(!logs.text().contains("SECRET"), qPrintable(logs.text()));
    }

    // Failures come in two kinds. An answer that lacks a needed header, or a missing argument,
    // throws; an exchange that fails is only logged, and the caller learns of it from the empty
    // download URL. Each block builds its own Fixture, so no state passes from one case to the
    // next.
    void setupFailures()
    {
        {
            Fixture f; // a program error: no checksum header
            f.serve({});
            QVERIFY_THROWS_EXCEPTION(AppException, await(f.setup("AKAMAI")));
        }
        {
            Fixture f; // a program error: no Location
            // 204 is a successful answer, so what fails here is the missing Location and not the
            // exchange.
            f.backend.answer("HEAD", "/files/NAVI.zip", 204);
            QVERIFY_THROWS_EXCEPTION(AppException, await(f.setup("S3")));
        }
        {
            Fixture f; // a failed exchange is logged and swallowed
            f.controller.reset();
            auto client = LoopbackClient::make().http;
            f.controller = std::make_unique<DownloadController>(f.config, client, f.manager);
            f.backend.answer("HEAD", "/files/NAVI.zip", 500);
            LogCollector logs;
            await(f.setup("S3"));
            QVERIFY(f.controller->downloadUrl().isEmpty());
            QVERIFY(logs.lines().filter("SEVERE DownloadController - Error on setup download. Message: ").size() == 1);
        }
        {
            Fixture f; // a failed setup leaves nothing of the previous update behind
            f.serve(kBase64);
            await(f.setup("AKAMAI"));
            // Makes sure both values were filled, as finding them empty further down would
            // otherwise prove nothing.
            QVERIFY(!f.controller->downloadUrl().isEmpty() && !f.controller->cdnChecksum().isEmpty());
            // A second path is used so that the good answers for NAVI.zip remain and can serve the
            // next setup.
            f.backend.answer("HEAD", "/files/OTHER.zip", 500);
            await(f.controller->setupDownload("AKAMAI", "session-1", f.backend.url("/files/OTHER.zip").toString()));
            QVERIFY(f.controller->downloadUrl().isEmpty());
            QVERIFY(f.controller->cdnChecksum().isEmpty());
            // This checksum matches the one from the first setup, so a leftover value would make
            // the call return true.
            QVERIFY(!f.controller->validateSourceChecksum(kHex));

            // Fills the state again, to show that it is also cleared when the next setup throws
            // for want of an address.
            await(f.setup("AKAMAI"));
            QVERIFY_THROWS_EXCEPTION(MissingDownloadInformationException,
                                     await(f.controller->setupDownload("AKAMAI", "session-1", QString())));
            QVERIFY(f.controller->downloadUrl().isEmpty() && f.controller->cdnChecksum().isEmpty());
        }
        {
            Fixture f;
            // Type and address are both filled in, so the missing session alone must cause the
            // exception, before any request is made.
            QVERIFY_THROWS_EXCEPTION(MissingDownloadInformationException,
                                     await(f.controller->setupDownload("S3", QString(), "https://x/y")));
            QVERIFY_THROWS_EXCEPTION(MissingDownloadInformationException, f.controller->validateSourceChecksum({}));
            QVERIFY(!f.controller->validateSourceChecksum(kHex)); // neither S3 nor AKAMAI
        }
    }

    void finalPathTakesOnlyPlainNames_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("plain") << "NAVI_EU_2026_04.zip" << true;
        QTest::newRow("parent") << "../../.bashrc" << false;
        QTest::newRow("sub-folder") << "maps/NAVI.zip" << false;
        // Backslashes and drive letters are refused on all platforms, not just where they act as
        // path separators.
        QTest::newRow("backslash") << "..\\NAVI.zip" << false;
        QTest::newRow("dot-dot") << ".." << false;
        QTest::newRow("absolute") << "/etc/passwd" << false;
        QTest::newRow("drive") << "C:NAVI.zip" << false;
        QTest::newRow("empty") << "" << false;
    }

    void finalPathTakesOnlyPlainNames()
    {
        QFETCH(QString, fileName);
        QFETCH(bool, accepted);
        if (accepted)
            QCOMPARE(DownloadController::finalFilePath("/home/u/Downloads", fileName), "/home/u/Downloads/" + fileName);
        else
            QVERIFY_THROWS_EXCEPTION(ArgumentException,
                                     DownloadController::finalFilePath("/home/u/Downloads", fileName));
    }

    void verifiesTheFileOnDisk()
    {
        Fixture f;
        QTemporaryDir dir;
        // 64 MiB keep the hashing busy long enough for the cancellation below to arrive before the
        // end.
        QByteArray content(64 * 1024 * 1024, Qt::Uninitialized);
        // The pattern repeats after 251 bytes (0, 131, 11, ...), which does not line up with
        // blocks whose size is a power of two, so a skipped or repeated block would change the
        // digest.
        for (qsizetype i = 0; i < content.size(); ++i)
            content[i] = char(i * 131 % 251);
        const QString path = writeTemp(dir, content);
        // The result is ignored: without a setup there is no storage type and the call returns
        // false, yet it records the expected checksum that the file is compared with.
        f.controller->validateSourceChecksum(
            QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Md5).toHex()));

        QList<double> seen;
        f.controller->validationProgress().addListener([&seen](double value) { seen << value; });
        // The task is kept instead of awaited at once, because the cancellation has to come while
        // it is still running.
        auto cancelled = f.controller->validateDownloadedFileChecksum(path);
        QVERIFY(f.controller->cancelDownloadedFileChecksumValidation());
        QVERIFY_THROWS_EXCEPTION(CancelledValidationException, await(std::move(cancelled)));
        // How far the hashing got depends on timing, so no progress at all is accepted as well;
        // reaching 1.0 is not.
        QVERIFY(seen.isEmpty() || seen.last() < 1.0);

        seen.clear();
        LogCollector logs;
        // An earlier cancellation must not stick: the same controller has to finish the next
        // validation.
        QVERIFY(await(f.controller->validateDownloadedFileChecksum(path)));
        QCOMPARE(seen.last(), 1.0);
        QVERIFY(std::is_sorted(seen.begin(), seen.end()));
        // The checksum must be logged exactly once, but not at INFO level, hence the two filters.
        QVERIFY(logs.lines().filter("INFO DownloadController - Calculated").isEmpty());
        QVERIFY(logs.lines()
                    .filter("Calculated MD5 checksum from downloaded map: (" + f.controller->expectedChecksum() + ")")
                    .size()
                == 1);

        // Flipping one bit in the middle leaves the size as it was, so just the digest can reveal
        // the damage.
        content[content.size() / 2] ^= 1;
        writeTemp(dir, content);
        QVERIFY(!await(f.controller->validateDownloadedFileChecksum(path)));
        // A file that cannot be read is an error and throws; false is kept for a file whose
        // content is wrong.
        QVERIFY_THROWS_EXCEPTION(AppException,
                                 await(f.controller->validateDownloadedFileChecksum(dir.filePath("missing.zip"))));
    }

    // The digest the transfer took stands only for the file it wrote, as it
    // left it; any other file is read.
    void verificationUsesTheTransfersDigest_data()
    {
        // "before" is what lies on disk ahead of the transfer, "after" what happens to the
        // finished file, and "how" the log line that tells which digest was used.
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("matches");
        QTest::addColumn<QString>("how");
        const QString taken = "MD5 taken while the file was downloaded.";
        const QString computed = "MD5 computed from the file.";
        QTest::newRow("taken during the transfer") << ""
                                                   << "" << true << taken;
        // The digest also covers the bytes found on disk, so a bad beginning is noticed without
        // reading the file again.
        QTest::newRow("damaged partial file continued") << "damaged partial"
                                                        << "" << false << taken;
        QTest::newRow("changed after the transfer") << ""
                                                    << "changed" << false << computed;
        // The file is complete already, so no transfer takes place that could supply a digest.
        QTest::newRow("kept from an earlier run") << "kept"
                                                  << "" << true << computed;
    }

    void verificationUsesTheTransfersDigest()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(bool, matches);
        QFETCH(QString, how);
        Fixture f;
        QTemporaryDir dir;
        // The five additional bytes make the last block a short one.
        QByteArray content(3 * 1024 * 1024 + 5, Qt::Uninitialized);
        for (qsizetype i = 0; i < content.size(); ++i)
            content[i] = char(i * 131 % 251);
        f.backend.serveFile("/cdn/NAVI.zip", content);
        f.controller->validateSourceChecksum(
            QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Md5).toHex()));
        const QString target = dir.filePath("NAVI.zip");
        if (before == "kept")
            QVERIFY(writeFile(target, content));
        // The manager looks for an unfinished file under the target's name plus ".partial". It
        // goes on behind the 100,000 bytes found there and fetches the other 3,045,733.
        if (before == "damaged partial")
            QVERIFY(writeFile(target + ".partial", QByteArray(100'000, 'g')));

        const auto task = f.manager->startDownload(f.backend.url("/cdn/NAVI.zip").toString(), target);
        // The macro runs the event loop while it waits, which the transfer needs to make progress.
        QTRY_VERIFY_WITH_TIMEOUT(task->status().value() == DownloadStatus::completed, 10000);
        QCOMPARE(task->digest().has_value(), before != "kept");
        // The change keeps the size. Setting the time to 2020 makes sure the modification time
        // differs, even where a write this soon after the transfer would get the same stamp. The
        // block's end closes the file, so the change is on disk before the check.
        if (after == "changed") {
            QFile file(target);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.seek(content.size() / 2));
            QVERIFY(file.write(QByteArray(1, char(content.at(content.size() / 2) ^ 1))) == 1);
            QVERIFY(file.setFileTime(QDateTime(QDate(2020, 1, 1), QTime(0, 0)), QFileDevice::FileModificationTime));
        }
        LogCollector logs;
        QCOMPARE(await(f.controller->validateDownloadedFileChecksum(target)), matches);
        QVERIFY2(logs.contains("INFO DownloadController - " + how), qPrintable(logs.text()));
        // Progress must end at 1.0 either way, also when the digest is taken over and the file is
        // not read.
        QCOMPARE(f.controller->validationProgress().value(), 1.0);
    }

    void localBuildRunsTheRealTransfer()
    {
        QTemporaryDir dir;
        ManualTimers timers;
        auto manager = std::make_shared<DownloadManager>(
            LoopbackClient::make().http, []() -> QCoro::Task<bool> { co_return true; }, timers.factory());
        const auto server = std::make_shared<LocalPackageServer>(DevDownloadController::packagePath());
        DevDownloadController controller(std::make_shared<FixedConfig>(), LoopbackClient::make().http, manager, server,
                                         std::chrono::milliseconds(1));
        const QString checksum = DevDownloadController::packageChecksum();
        QCOMPARE(checksum.size(), 32);
        // The local account's updates name the shipped package.
        const QFileInfoList records = QDir(QCoreApplication::applicationDirPath() + "/assets/data")
                                          .entryInfoList({"*_full_updates.json"});
        // Without this check a pattern that matches no file would skip the loop and pass.
        QVERIFY(!records.isEmpty());
        for (const QFileInfo &record : records) {
            QFile file(record.filePath());
            QVERIFY(file.open(QIODevice::ReadOnly));
            for (const QJsonValue update : QJsonDocument::fromJson(file.readAll())["fullUpdates"].toArray()) {
                // The records repeat the package's checksum and length, so replacing the package
                // means updating them as well.
                QCOMPARE(update.toObject()["checksum"].toString(), checksum);
                QCOMPARE(update.toObject()["contentLength"].toInteger(),
                         QFileInfo(DevDownloadController::packagePath()).size());
            }
        }

        // The local controller accepts empty arguments, for which DownloadController throws.
        await(controller.setupDownload(QString(), QString(), QString()));
        QVERIFY(controller.downloadUrl().startsWith("http://127.0.0.1:"));
        QVERIFY(controller.validateSourceChecksum(checksum.toUpper()));
        // This refusal must not spoil what follows: the downloaded file is still expected to pass
        // its check below.
        QVERIFY(!controller.validateSourceChecksum(kHex));

        const QString target = DownloadController::finalFilePath(dir.path(), "NAVI_EU_2026_04.zip");
        // Half the package is already there from an earlier run.
        QFile package(DevDownloadController::packagePath());
        QVERIFY(package.open(QIODevice::ReadOnly));
        const QByteArray whole = package.readAll();
        QFile partial(target + ".partial");
        QVERIFY(partial.open(QIODevice::WriteOnly));
        partial.write(whole.left(whole.size() / 2));
        // Closing writes out buffered bytes; the transfer must find the whole first half when it
        // starts.
        partial.close();

        const auto task = controller.startDownload(target);
        QTRY_VERIFY_WITH_TIMEOUT(task->status().value() == DownloadStatus::completed, 20000);
        QFile result(target);
        QVERIFY(result.open(QIODevice::ReadOnly));
        // Hashing the result here, apart from the controller, proves that the old half and the
        // fetched half were joined correctly.
        QCOMPARE(QString::fromLatin1(QCryptographicHash::hash(result.readAll(), QCryptographicHash::Md5).toHex()),
                 checksum);

        QVERIFY(await(controller.validateDownloadedFileChecksum(target)));
        QCOMPARE(qRound(controller.validationProgress().value() * 100), 100);
        // Cancelling must work for a file that has just passed, again before the task is awaited.
        auto stopped = controller.validateDownloadedFileChecksum(target);
        controller.cancelDownloadedFileChecksumValidation();
        QVERIFY_THROWS_EXCEPTION(CancelledValidationException, await(std::move(stopped)));
    }

    // The local build's vehicle pictures: plain names inside the picture folder only.
    void localServerServesPictures_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("withFolder");
        QTest::addColumn<int>("status");
        QTest::newRow("picture") << "/images/orvo_3_touring.png" << true << 200;
        QTest::newRow("missing picture") << "/images/halvik_moren_coupe.png" << true << 404;
        // %2F decodes to a slash, so the name has to be judged after decoding; judged before, it
        // would look like a plain one.
        QTest::newRow("encoded way out") << "/images/..%2F..%2Fdata%2Fmivra_session.json" << true << 404;
        QTest::newRow("way out") << "/images/../../data/mivra_session.json" << true << 404;
        // The same picture that is found above must give 404 once the server has no folder for it.
        QTest::newRow("no picture folder") << "/images/orvo_3_touring.png" << false << 404;
    }

    void localServerServesPictures()
    {
        QFETCH(QString, path);
        QFETCH(bool, withFolder);
        QFETCH(int, status);
        LocalPackageServer server(DevDownloadController::packagePath(),
                                  withFolder ? LocalPackageServer::vehicleImagesFolder() : QString());
        // This fixed name serves to learn host and port; the path under test is written into the
        // request by hand.
        const QUrl address = server.resolve("images/orvo_3_touring.png");
        QCOMPARE(address.path(), "/images/orvo_3_touring.png");
        // A raw socket sends the path exactly as written, whereas an HTTP client may resolve the
        // ".." parts before sending.
        QTcpSocket socket;
        socket.connectToHost(address.host(), quint16(address.port()));
        QVERIFY(socket.waitForConnected(5000));
        socket.write("GET " + path.toLatin1() + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        QByteArray answer;
        // Reads until the server closes the connection or stays silent for five seconds. These
        // waits do not run the event loop, so the server has to answer without help from this
        // thread's loop.
        while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(5000))
            answer += socket.readAll();
        // Picks up bytes that were still buffered when the connection closed.
        answer += socket.readAll();
        QVERIFY(answer.startsWith("HTTP/1.1 " + QByteArray::number(status)));
        if (status == 200) {
            QFile picture(LocalPackageServer::vehicleImagesFolder() + "/orvo_3_touring.png");
            QVERIFY(picture.open(QIODevice::ReadOnly));
            QVERIFY(answer.contains("Content-Type: image/png\r\n"));
            // The blank line directly ahead of the picture shows that the body is the whole file,
            // with nothing before or after it.
            QVERIFY(answer.endsWith("\r\n\r\n" + picture.readAll()));
        }
    }
};

QTEST_MAIN(TestDownloadController)
#include "test_download_controller.moc"
