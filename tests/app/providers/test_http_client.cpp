/*
 * Checks the HTTP client against real servers on the loopback interface: which failures are
 * retried and after what waits, which certificates and redirects are accepted, how bodies are
 * sent, streamed and limited, and how timeouts and cancelling are reported. Most tests script a
 * TestBackend, send a request through makeClient(), and compare the answer or the exception from
 * failureOf() with what the backend saw. The number of recorded waits stands for the number of
 * retries. Where the backend cannot misbehave as needed, a raw listener takes its place.
 */
#include "coro_test.h"
#include "fake_proxy_channel.h"
#include "log_collector.h"
#include "providers/xelo_provider.h"
#include "test_backend.h"
#include "test_certificates.h"
#include "loopback_client.h"

#include <QJsonObject>
#include <QTcpServer>
#include <QtTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace std::chrono_literals;
using Kind = HttpException::Kind;

namespace {

using Client = LoopbackClient;

// Gives every test its own client with an empty process environment, so proxy variables of the
// machine running the tests are not passed in. By default the client trusts the test root, which
// the backend's normal certificate needs.
Client makeClient(const QString &roots = TestCertificates::get().trustedRoot)
{
    return LoopbackClient::make(std::make_shared<FakeProxyChannel>(), QProcessEnvironment(), roots);
}

// Waits for a request that must fail and hands back its exception. An answer that succeeds ends
// the whole program through qFatal(), so callers need no check of their own; exceptions of other
// types pass through to the test.
HttpException failureOf(QCoro::Task<HttpResponse> &&task)
{
    try {
        const auto response = await(std::move(task));
        qFatal("the request did not fail: status %d, %lld bytes", response.status, qint64(response.body.size()));
    } catch (const HttpException &e) {
        return e;
    }
}

} // namespace

class TestHttpClient : public QObject
{
    Q_OBJECT

private slots:
    void retriesByStatus_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<int>("status");
        // Counts the first try as well: 4 attempts are one request and three retries.
        QTest::addColumn<int>("attempts");
        // 502 and 503 are left out of the retries although other server errors such as 500, 504
        // and 599 are repeated.
        QTest::newRow("503 fails at once") << "GET" << 503 << 1;
        QTest::newRow("502 fails at once") << "GET" << 502 << 1;
        QTest::newRow("404 fails at once") << "GET" << 404 << 1;
        QTest::newRow("504 is tried four times") << "GET" << 504 << 4;
        QTest::newRow("500 is tried four times") << "GET" << 500 << 4;
        QTest::newRow("429 is tried four times") << "GET" << 429 << 4;
        QTest::newRow("599 is tried four times") << "GET" << 599 << 4;
        QTest::newRow("HEAD 504 is tried four times") << "HEAD" << 504 << 4;
        QTest::newRow("DELETE 504 is tried four times") << "DELETE" << 504 << 4;
        // The server had the request: a second one could spend a code twice.
        QTest::newRow("POST 504 fails at once") << "POST" << 504 << 1;
        QTest::newRow("POST 429 fails at once") << "POST" << 429 << 1;
    }

    void retriesByStatus()
    {
        QFETCH(QString, method);
        QFETCH(int, status);
        QFETCH(int, attempts);
        TestBackend backend;
        backend.answer(method, "/r", status, "failure body");
        LogCollector log;
        Client client = makeClient();
        auto request = HttpRequest::make(method.toLatin1(), backend.url("/r"));
        // A POST gets a JSON body here, so the rows for it cover a request that really carries
        // data.
        if (method == "POST")
            request.jsonBody("{}");
        const auto failure = failureOf(client.http->send(request));
        QCOMPARE(failure.kind(), Kind::badStatus);
        QCOMPARE(failure.status(), status);
        // An answer to HEAD has no body, so there is nothing to compare.
        if (method != "HEAD")
            QCOMPARE(failure.body(), QByteArray("failure body"));
        QCOMPARE(backend.hits("/r"), attempts);
        // One wait comes before each retry: 4 attempts give 3 waits, and a request that fails at
        // once gives none.
        QCOMPARE(client.waits->size(), attempts - 1);
        // Retry k waits the k-th of the client's waits: 2–3 s, 4–5 s, 5 s.
        const QList<std::pair<int, int>> bounds{{2, 3}, {4, 5}, {5, 5}};
        for (int k = 0; k < client.waits->size(); ++k) {
            QVERIFY(client.waits->at(k) >= std::chrono::seconds(bounds[k].first));
            QVERIFY(client.waits->at(k) <= std::chrono::seconds(bounds[k].second));
            // Besides being in range, the waits must be the ones this client's policy drew, used
            // in order and not drawn again for each request.
            QCOMPARE(client.waits->at(k), std::chrono::milliseconds(client.http->retryPolicy().waits().at(k)));
        }
        // Only info lines of the provider's own logger are counted, so each retry must be logged
        // exactly once.
        int retryLines = 0;
        for (const auto &r : log.records())
            if (r.loggerName == "XeloProvider" && r.level == LogLevel::info && r.message.startsWith("Retry "))
                ++retryLines;
        QCOMPARE(retryLines, attempts - 1);
    }

    void retrySucceedsWhenServerRecovers()
    {
        TestBackend backend;
        // The answers are given in this order. Both 504 and 408 lead to another try, so the third
        // request is the one that succeeds.
        backend.answer("GET", "/flaky", {{504, "busy"}, {408, "slow"}, {200, R"({"ok":true})", "application/json"}});
        Client client = makeClient();
        const auto response = await(client.http->send(HttpRequest::get(backend.url("/flaky"))));
        QCOMPARE(response.status, 200);
        QCOMPARE(response.json.object().value("ok").toBool(), true);
        QCOMPARE(backend.hits("/flaky"), 3);
    }

    void waitTimesStayInBounds()
    {
        // Slot 0 stays unused because retries are counted from 1.
        QSet<int> seen[4];
        // The waits are random, so many draws are made: with 400 of them, a value that can occur
        // is all but certain to show up, and the sets can be compared exactly.
        for (int i = 0; i < 400; ++i)
            for (int n = 1; n <= 3; ++n)
                seen[n].insert(RetryPolicy::computeWaitTime(n));
        QCOMPARE(seen[1], (QSet<int>{2, 3}));
        QCOMPARE(seen[2], (QSet<int>{4, 5}));
        QCOMPARE(seen[3], (QSet<int>{5}));
        // Each client draws its own waits.
        QSet<QList<qint64>> drawn;
        // The sets above allow 2 × 2 × 1 = 4 different series of waits. Among 40 policies at least
        // two different ones are practically certain, unless all share one draw.
        for (int i = 0; i < 40; ++i) {
            QList<qint64> waits;
            const auto policy = RetryPolicy::standard();
            for (auto w : policy.waits())
                waits << w.count();
            drawn.insert(waits);
        }
        QVERIFY(drawn.size() > 1);
        QVERIFY(!RetryPolicy::standard().statuses().contains(502));
        QVERIFY(!RetryPolicy::standard().statuses().contains(503));
        // Pins the size of the list, so adding or removing a retried status has to be reflected
        // here.
        QCOMPARE(RetryPolicy::standard().statuses().size(), 16);
    }

    void certificateChecks_data()
    {
        QTest::addColumn<int>("certificate");
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("succeeds");
        QTest::newRow("test root, address") << int(TestBackend::Certificate::trusted) << "127.0.0.1" << true;
        // The same certificate must be valid for the address and for the name.
        QTest::newRow("test root, name") << int(TestBackend::Certificate::trusted) << "localhost" << true;
        QTest::newRow("root not in the bundle") << int(TestBackend::Certificate::untrustedRoot) << "127.0.0.1" << false;
        QTest::newRow("certificate for another host")
            << int(TestBackend::Certificate::wrongHost) << "127.0.0.1" << false;
    }

    void certificateChecks()
    {
        QFETCH(int, certificate);
        QFETCH(QString, host);
        QFETCH(bool, succeeds);
        TestBackend backend{TestBackend::Certificate(certificate)};
        backend.answer("GET", "/hello", 200, "hi");
        Client client = makeClient();
        auto request = HttpRequest::get(backend.url("/hello", host)).expect(HttpRequest::ResponseType::text);
        if (succeeds) {
            QCOMPARE(await(client.http->send(request)).text(), QStringLiteral("hi"));
        } else {
            // A wrong root and a wrong host name are both reported as TLS failures, not as general
            // transport errors.
            QCOMPARE(failureOf(client.http->send(request)).kind(), Kind::tls);
            // The handshake fails before any request is sent, so the server must not have seen
            // one.
            QCOMPARE(backend.hits("/hello"), 0);
            QVERIFY(client.waits->isEmpty()); // certificate failures are not retried
        }
    }

    void systemRootsAreNotTrusted()
    {
        // The shipped bundle holds public roots only: the test root is not among them.
        TestBackend backend;
        backend.answer("GET", "/hello", 200, "hi");
        Client client = makeClient(QStringLiteral(MIVRA_SOURCE_DIR "/assets/ca/IncludedRootsPEM.pem"));
        // The configuration must hold the certificates of the bundle and nothing added from the
        // system. A bundle with a different number of roots needs this number changed too.
        QCOMPARE(client.http->tlsConfiguration().caCertificates().size(), 38);
        QCOMPARE(failureOf(client.http->send(HttpRequest::get(backend.url("/hello")))).kind(), Kind::tls);
    }

    void missingRootsFailClientCreation()
    {
        // Creating the provider with a missing file does not fail; the error comes when the client
        // is first asked for.
        XeloProvider provider(QStringLiteral("/nonexistent/roots.pem"), std::make_shared<FakeProxyChannel>());
        QVERIFY_THROWS_EXCEPTION(AppException, await(provider.xelo()));
    }

    void bodyCutMidwayIsNotSuccess()
    {
        TestBackend backend;
        // The connection breaks after 100 of 300 KiB, when a good status and part of the body have
        // already arrived.
        backend.serveFile("/cut", QByteArray(300 * 1024, 'x'), {.cutAfter = 100 * 1024});
        Client client = makeClient();
        const auto failure = failureOf(
            client.http->send(HttpRequest::get(backend.url("/cut")).expect(HttpRequest::ResponseType::bytes)));
        QCOMPARE(failure.kind(), Kind::transport);
        // A GET may be repeated even after part of its answer was received, so all four attempts
        // are made.
        QCOMPARE(backend.hits("/cut"), 4);
    }

    void postIsRepeatedOnlyWhenNeverSent_data()
    {
        QTest::addColumn<bool>("reachesServer");
        QTest::addColumn<int>("waits");
        // With the connection refused, the server cannot have acted on the request, so the usual
        // three retries are allowed even for a POST. Once the request has arrived there must be
        // none.
        QTest::newRow("connection refused") << false << 3;
        QTest::newRow("cut while the server answers") << true << 0;
    }

    void postIsRepeatedOnlyWhenNeverSent()
    {
        QFETCH(bool, reachesServer);
        QFETCH(int, waits);
        // A raw listener that takes the whole request and breaks off its answer.
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        // Read before the server may be closed, because a closed server no longer reports its
        // port.
        const quint16 port = server.serverPort();
        int requests = 0;
        connect(&server, &QTcpServer::newConnection, &server, [&] {
            QTcpSocket *socket = server.nextPendingConnection();
            connect(socket, &QTcpSocket::readyRead, socket, [&requests, socket] {
                if (socket->readAll().contains("{\"code\":1}")) {
                    ++requests;
                    // Announces 100 bytes but sends a single one before closing, so the client has
                    // a status and headers but never a complete body.
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 100\r\n\r\n{");
                    socket->disconnectFromHost();
                }
            });
        });
        // Closing the listener leaves a port on which nobody listens, so connections to it are
        // refused.
        if (!reachesServer)
            server.close();
        Client client = makeClient();
        // Plain HTTP, since the raw listener does not speak TLS.
        const auto url = QUrl(QStringLiteral("http://127.0.0.1:%1/token").arg(port));
        const auto failure = failureOf(client.http->send(HttpRequest::post(url).jsonBody(R"({"code":1})")));
        QCOMPARE(failure.kind(), Kind::transport);
        QCOMPARE(client.waits->size(), waits);
        // Counted on the server's side: a second POST would show up here even if the client
        // recorded no wait for it.
        QCOMPARE(requests, reachesServer ? 1 : 0);
    }

    void connectPhaseIsBounded()
    {
        // A listener whose backlog is full drops new connection attempts: the
        // connection neither succeeds nor fails.
        const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
        // The port stays 0, so the system picks a free one; getsockname() then writes it into the
        // same structure, which the fillers use as their target.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        QCOMPARE(::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
        // The smallest backlog, with accept() never called, so that a few connections are enough
        // to fill the queue.
        QCOMPARE(::listen(listener, 0), 0);
        socklen_t length = sizeof address;
        ::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length);
        const int port = ntohs(address.sin_port);
        QList<int> fillers;
        for (int i = 0; i < 4; ++i) {
            // Non-blocking, because connect() would otherwise hang on the first filler that no
            // longer fits into the queue.
            const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            ::connect(s, reinterpret_cast<sockaddr *>(&address), sizeof address);
            fillers << s;
        }

        Client client = makeClient();
        // Shortened for this client alone, to keep the four attempts quick.
        client.http->connection().setConnectionTimeout(300ms);
        QElapsedTimer elapsed;
        elapsed.start();
        const auto failure = failureOf(
            client.http->send(HttpRequest::get(QUrl(QStringLiteral("https://127.0.0.1:%1/x").arg(port)))));
        QCOMPARE(failure.kind(), Kind::timeout);
        QCOMPARE(client.waits->size(), 3); // timeouts are retried
        // Four attempts of 300 ms take about 1.2 s. Even if the waits of at most 3 + 5 + 5 = 13 s
        // were slept in full, the total would stay below the 20 s allowed here.
        QVERIFY(elapsed.elapsed() < 20000);
        // These are plain descriptors without an owning object, so they have to be closed by hand.
        for (int s : fillers)
            ::close(s);
        ::close(listener);
    }

    void requestOptions()
    {
        TestBackend backend;
        backend.answer("", "/echo", 200, R"({"a":1})", "application/json");
        backend.answer("GET", "/moved", {{302, "", "text/plain", {{"Location", "/echo"}}, {}}});
        backend.answer("GET", "/bytes", 200, QByteArray("\x00\xff\x10", 3), "application/octet-stream");
        backend.answer("GET", "/notjson", 200, "<html>", "text/html");
        backend.answer("GET", "/latin1", 200, QByteArray("caf\xe9"), "text/plain");
        Client client = makeClient();
        // Two defaults, so that one can be replaced by a request while the other shows that it is
        // still sent along.
        client.http->setDefaultHeaders({{"brand", "ORVO"}, {"Authorization", "default"}});

        // Extra headers, one replacing a default for this request alone.
        await(client.http->send(
            HttpRequest::get(backend.url("/echo")).header("Authorization", "mine").header("X-A", "1")));
        QCOMPARE(backend.lastRequest("/echo").headers.value("authorization"), QStringLiteral("mine"));
        QCOMPARE(backend.lastRequest("/echo").headers.value("brand"), QStringLiteral("ORVO"));
        // The replacement must not have changed the defaults: the next request carries the old
        // value again.
        await(client.http->send(HttpRequest::get(backend.url("/echo"))));
        QCOMPARE(backend.lastRequest("/echo").headers.value("authorization"), QStringLiteral("default"));
        client.http->clearDefaultHeaders();
        await(client.http->send(HttpRequest::get(backend.url("/echo"))));
        QVERIFY(!backend.lastRequest("/echo").headers.contains("brand"));

        // Redirects followed by default, or handed back when asked.
        QCOMPARE(await(client.http->send(HttpRequest::get(backend.url("/moved")))).url.path(), QStringLiteral("/echo"));
        auto manual = HttpRequest::get(backend.url("/moved"));
        // Both settings are needed: the first keeps the client from following the redirect, the
        // second makes the 302 that is left count as a success.
        manual.followRedirects = false;
        manual.acceptStatus = [](int status) { return status == 302; };
        const auto redirect = await(client.http->send(manual));
        QCOMPARE(redirect.status, 302);
        QCOMPARE(redirect.header("location"), QByteArray("/echo"));

        // HEAD, GET with a body, form and JSON bodies.
        QCOMPARE(await(client.http->send(HttpRequest::head(backend.url("/echo")))).status, 200);
        QCOMPARE(backend.lastRequest("/echo").method, QStringLiteral("HEAD"));
        await(client.http->send(HttpRequest::post(backend.url("/echo"))
                                    .formBody({{"grant_type", "authorization_code"}, {"code", "a b&c+d=="}})));
        QCOMPARE(backend.lastRequest("/echo").headers.value("content-type"),
                 QStringLiteral("application/x-www-form-urlencoded"));
        // The value contains characters that have a meaning in a form. An unescaped & would end
        // the value at "a b", and a space sent as + would come back here as a plus sign, because
        // QUrlQuery does not turn it into a space.
        QCOMPARE(QUrlQuery(QString::fromUtf8(backend.lastRequest("/echo").body))
                     .queryItemValue("code", QUrl::FullyDecoded),
                 QStringLiteral("a b&c+d=="));
        await(client.http->send(HttpRequest::deleteResource(backend.url("/echo"))));
        QCOMPARE(backend.lastRequest("/echo").method, QStringLiteral("DELETE"));

        // Body forms.
        QCOMPARE(await(client.http->send(
                           HttpRequest::get(backend.url("/bytes")).expect(HttpRequest::ResponseType::bytes)))
                     .body,
                 QByteArray("\x00\xff\x10", 3));
        // No response type is asked for here, and the default expects JSON, so a page of HTML with
        // status 200 still fails.
        QCOMPARE(failureOf(client.http->send(HttpRequest::get(backend.url("/notjson")))).kind(), Kind::decode);
        // The byte 0xE9 at the end is not valid UTF-8 on its own. The text must be refused and not
        // returned with a replacement character.
        QCOMPARE(failureOf(client.http->send(
                               HttpRequest::get(backend.url("/latin1")).expect(HttpRequest::ResponseType::text)))
                     .kind(),
                 Kind::decode);

        // Which statuses count as success is the request's choice.
        auto lenient = HttpRequest::get(backend.url("/missing"));
        // No answer is registered for this path, so the backend replies 404, which this request
        // alone accepts.
        lenient.acceptStatus = [](int status) { return status == 404; };
        QCOMPARE(await(client.http->send(lenient)).status, 404);
    }

    void getCarriesBody()
    {
        // The test backend drops GET bodies, so a raw listener reads the request.
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        QByteArray received;
        connect(&server, &QTcpServer::newConnection, &server, [&] {
            QTcpSocket *socket = server.nextPendingConnection();
            connect(socket, &QTcpSocket::readyRead, socket, [&, socket] {
                // The request may arrive in several pieces, so they are collected and the answer
                // is sent only when the body is complete. Answering earlier could end the exchange
                // before the body was seen.
                received += socket->readAll();
                if (received.endsWith(R"({"vin":"X"})"))
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 2\r\n\r\n{}");
            });
        });
        Client client = makeClient();
        const auto url = QUrl(QStringLiteral("http://127.0.0.1:%1/sessions").arg(server.serverPort()));
        QCOMPARE(await(client.http->send(HttpRequest::get(url).jsonBody(R"({"vin":"X"})"))).status, 200);
        // The method must remain GET although a body is sent with it.
        QVERIFY(received.startsWith("GET /sessions HTTP/1.1\r\n"));
        QVERIFY(received.contains("Content-Type: application/json\r\n"));
    }

    void multipartUpload()
    {
        TestBackend backend;
        backend.answer("POST", "/logs", 200, "{}", "application/json");
        QTemporaryDir dir;
        QFile file(dir.filePath("logs.zip"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(70000, 'z'));
        // Closed before the request is built, so that the buffered content is in the file by the
        // time the upload reads it by its path.
        file.close();
        Client client = makeClient();
        auto request = HttpRequest::post(backend.url("/logs"));
        // The first part takes its content from a file on disk and carries a file name and a type;
        // the second is a plain field whose value is given in memory.
        request.multipart = {{"file", {}, file.fileName(), "logs.zip", "application/zip"},
                             {"gcid", "customer-1", {}, {}, {}}};
        await(client.http->send(request));
        const auto received = backend.lastRequest("/logs");
        QCOMPARE(received.files.value("file"), QByteArray(70000, 'z'));
        QCOMPARE(received.fileNames.value("file"), QStringLiteral("logs.zip"));
        // The backend lists plain fields together with the files, under their field names.
        QCOMPARE(received.files.value("gcid"), QByteArray("customer-1"));
    }

    void streamedBodyAndCancel()
    {
        TestBackend backend;
        // The extra 7 bytes keep the length from being a multiple of the buffer size, so a last
        // partial chunk has to be delivered too.
        const QByteArray content(512 * 1024 + 7, 'd');
        // The server stops sending after 128 KiB, so the transfer is still open when it is
        // cancelled.
        backend.serveFile("/file", content, {.stallAfter = 128 * 1024});
        Client client = makeClient();

        HttpTransferControl control;
        QByteArray received;
        int headStatus = 0;
        auto request = HttpRequest::get(backend.url("/file")).expect(HttpRequest::ResponseType::stream);
        // Starts at offset 100, which is why the status must be 206 and why the received bytes are
        // compared from that offset.
        request.header("Range", "bytes=100-");
        request.readBufferSize = 64 * 1024;
        request.control = &control;
        request.onHead = [&](const HttpResponse &head) { headStatus = head.status; };
        request.onData = [&](const QByteArray &chunk) {
            received += chunk;
            // The threshold is 131072 - 100 = 130972 bytes, as the range skips the first 100 of
            // the bytes before the stall. The cancel is called from inside the data callback, so
            // the client must allow that.
            if (received.size() >= 128 * 1024 - 100)
                control.cancel();
        };
        const auto failure = failureOf(client.http->send(request));
        QCOMPARE(failure.kind(), Kind::cancelled);
        QCOMPARE(headStatus, 206);
        // How much has arrived depends on the chunks, so only the part received is compared.
        QCOMPARE(received, content.mid(100, received.size()));
        QCOMPARE(backend.hits("/file"), 1); // never retried
        QVERIFY(client.waits->isEmpty());

        // Lets the server send past the stall point; without it the full download below would
        // never finish.
        backend.releaseStalls();
        QByteArray whole;
        auto full = HttpRequest::get(backend.url("/file")).expect(HttpRequest::ResponseType::stream);
        full.onData = [&](const QByteArray &chunk) { whole += chunk; };
        const auto response = await(client.http->send(full));
        QCOMPARE(response.status, 200);
        // A streamed body goes to onData alone and is not collected in the response a second time.
        QVERIFY(response.body.isEmpty());
        QCOMPARE(whole, content);
    }

    void readBufferHoldsOnEveryHop_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("direct") << "/big";
        QTest::newRow("after a redirect") << "/moved";
    }

    void readBufferHoldsOnEveryHop()
    {
        QFETCH(QString, path);
        TestBackend backend;
        // Much larger than what the sockets on both ends buffer, so a sender that is not held back
        // is clearly visible in the bytes served.
        const qint64 size = 48 * 1024 * 1024;
        QByteArray content(size, Qt::Uninitialized);
        // The pattern repeats every 251 bytes, which does not divide any power of two, so a lost
        // or repeated buffer of the usual sizes shifts the content and is noticed.
        for (qint64 i = 0; i < size; ++i)
            content[i] = char(i * 7 % 251);
        backend.serveFile("/big", content);
        backend.answer("GET", "/moved", {{302, "", "text/plain", {{"Location", "/big"}}, {}}});
        Client client = makeClient();

        HttpTransferControl control;
        QByteArray received;
        qint64 burst = 0, largestBurst = 0;
        QTimer turns; // what arrives between two passes of the event loop
        // A timer with interval 0 fires once per pass of the event loop, so burst holds what was
        // delivered since the last pass.
        connect(&turns, &QTimer::timeout, [&burst] { burst = 0; });
        turns.start(0);
        auto request = HttpRequest::get(backend.url(path)).expect(HttpRequest::ResponseType::stream);
        request.readBufferSize = 256 * 1024;
        request.control = &control;
        // Pauses when the headers are there and before any of the body is taken, so the read
        // buffer alone limits what flows in.
        request.onHead = [&](const HttpResponse &) { control.pause(); };
        request.onData = [&](const QByteArray &chunk) {
            received += chunk;
            burst += chunk.size();
            largestBurst = std::max(largestBurst, burst);
        };
        // Kept and not awaited yet: the transfer has to run while the test looks at the paused
        // state, and it can finish only after resume().
        auto sending = client.http->send(request);
        QTRY_VERIFY(control.isPaused());
        // Gives the server ample time to send more than it should before the bytes are counted.
        QTest::qWait(1000);
        // Held: apart from what the sockets buffer, the sender is stopped (3.5 to 7 MiB
        // served here, against all 48 MiB when the limit was lost after the redirect).
        QVERIFY2(backend.bytesServed("/big") < 24 * 1024 * 1024,
                 qPrintable(QString::number(backend.bytesServed("/big"))));
        control.resume();
        const auto response = await(std::move(sending));
        // In both rows the final address is the file's, which shows that the second row really
        // went through the redirect.
        QCOMPARE(response.url.path(), QStringLiteral("/big"));
        QVERIFY(received == content);
        // Allows 32 fillings of the 256 KiB buffer per pass, far less than the 48 MiB that would
        // arrive in large bursts without a limit.
        QVERIFY2(largestBurst <= 8 * 1024 * 1024, qPrintable(QString::number(largestBurst)));
    }

    void redirects_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("arrivesAs"); // empty: refused
        QTest::newRow("302 GET") << "GET" << 302 << "/target"
                                 << "GET";
        // A 303 asks for the result with GET, while a 307 keeps both method and body.
        QTest::newRow("303 POST becomes GET") << "POST" << 303 << "/target"
                                              << "GET";
        QTest::newRow("307 POST stays POST") << "POST" << 307 << "/target"
                                             << "POST";
        QTest::newRow("HEAD stays HEAD") << "HEAD" << 301 << "/target"
                                         << "HEAD";
        // The backend is reached over TLS, so following this would drop the encryption.
        QTest::newRow("to plain HTTP") << "GET" << 302 << "http://127.0.0.1:1/target"
                                       << "";
        // Points back at itself, so the client must give up by its own limit.
        QTest::newRow("endless") << "GET" << 302 << "/start"
                                 << "";
        QTest::newRow("nowhere") << "GET" << 302 << ""
                                 << "";
    }

    void redirects()
    {
        QFETCH(QString, method);
        QFETCH(int, status);
        QFETCH(QString, location);
        QFETCH(QString, arrivesAs);
        TestBackend backend;
        TestBackend::Answer moved{.status = status};
        // The "nowhere" row sends a 302 without any Location header, not one with an empty value.
        if (!location.isEmpty())
            moved.headers.insert("Location", location.toUtf8());
        backend.answer(method, "/start", {moved});
        backend.answer("", "/target", 200, "{}", "application/json");
        Client client = makeClient();
        auto request = HttpRequest::make(method.toLatin1(), backend.url("/start"));
        if (method == "POST")
            request.jsonBody(R"({"a":1})");
        // Refused redirects have their own kind of failure, so they can be told apart from a bad
        // status.
        if (arrivesAs.isEmpty()) {
            QCOMPARE(failureOf(client.http->send(request)).kind(), Kind::redirect);
            QVERIFY(client.waits->isEmpty()); // never better on a second try
            return;
        }
        QCOMPARE(await(client.http->send(request)).url.path(), QStringLiteral("/target"));
        const auto arrived = backend.lastRequest("/target");
        QCOMPARE(arrived.method, arrivesAs);
        // The body goes with the method: it must arrive with the repeated POST and must be gone
        // when a POST has become a GET.
        QCOMPARE(arrived.body.isEmpty(), arrivesAs != "POST");
    }

    void credentialsStayWithTheirOrigin_data()
    {
        QTest::addColumn<bool>("otherOrigin");
        QTest::newRow("same origin") << false;
        // Both backends run on the same host, so the port alone makes the origin different.
        QTest::newRow("another port") << true;
    }

    void credentialsStayWithTheirOrigin()
    {
        QFETCH(bool, otherOrigin);
        TestBackend first;
        TestBackend second;
        TestBackend &target = otherOrigin ? second : first;
        TestBackend::Answer moved{.status = 302};
        // An absolute address, because the target may be the other server; a bare path would lead
        // back to the first one.
        moved.headers.insert("Location", target.url("/target").toEncoded());
        first.answer("GET", "/start", {moved});
        target.answer("", "/target", 200, "{}", "application/json");
        Client client = makeClient();
        auto request = HttpRequest::get(first.url("/start"));
        request.header("Authorization", "secret-cdn-token").header("brand", "ORVO");
        await(client.http->send(request));
        const auto arrived = target.lastRequest("/target");
        // The token is sent again only to the server it was meant for; a redirect must not carry
        // it to another one.
        QCOMPARE(arrived.headers.contains("authorization"), !otherOrigin);
        QCOMPARE(arrived.headers.value("brand"), QStringLiteral("ORVO")); // other headers go along
    }

    void answerSizeIsBounded_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("method");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<bool>("accepted");
        const qint64 small = 64 * 1024;
        QTest::newRow("at the limit") << "/exact"
                                      << "GET" << small << true;
        // One byte too many, 65537 against 65536, with the length stated in the headers.
        QTest::newRow("announced beyond it") << "/over"
                                             << "GET" << small << false;
        // A chunked answer does not state its length, so the limit has to be applied while the
        // data comes in.
        QTest::newRow("chunked beyond it") << "/chunked"
                                           << "GET" << small << false;
        // The limit holds for error answers as well, and going over it counts before the status
        // 400 does.
        QTest::newRow("error body beyond it") << "/failing"
                                              << "GET" << small << false;
        // HEAD states the length of a body that never follows, so the announced size alone must
        // not cause a refusal.
        QTest::newRow("HEAD announcing more") << "/over"
                                              << "HEAD" << small << true;
        QTest::newRow("default limit") << "/huge"
                                       << "GET" << HttpRequest::defaultMaxBodySize << false;
    }

    void answerSizeIsBounded()
    {
        QFETCH(QString, path);
        QFETCH(QString, method);
        QFETCH(qint64, limit);
        QFETCH(bool, accepted);
        TestBackend backend;
        // Has to equal the value in the data function, as the limits there are measured against
        // the bodies built from it here.
        const qint64 small = 64 * 1024;
        backend.answer("GET", "/exact", 200, QByteArray(small, 'a'), "application/octet-stream");
        backend.answer("GET", "/over", 200, QByteArray(small + 1, 'a'), "application/octet-stream");
        backend.serveFile("/chunked", QByteArray(4 * small, 'a'), {.chunked = true});
        backend.answer("GET", "/failing", 400, QByteArray(4 * small, 'e'), "text/plain");
        backend.answer("GET", "/huge", 200, QByteArray(HttpRequest::defaultMaxBodySize + 1, 'a'), "application/json");
        Client client = makeClient();
        auto request = HttpRequest::make(method.toLatin1(), backend.url(path)).expect(HttpRequest::ResponseType::bytes);
        request.maxBodySize = limit;
        if (accepted) {
            QCOMPARE(await(client.http->send(request)).status, 200);
            return;
        }
        const auto failure = failureOf(client.http->send(request));
        // Too large an answer is a decode failure. None of the body is kept, and nothing is
        // retried, since a further try would bring the same answer.
        QCOMPARE(failure.kind(), Kind::decode);
        QCOMPARE(failure.message(), QStringLiteral("The answer is larger than %1 bytes.").arg(limit));
        QVERIFY(failure.body().isEmpty());
        QVERIFY(client.waits->isEmpty());
    }

    void rangePastEndIs416()
    {
        TestBackend backend;
        // The file has the offsets 0 to 999, so a range from 1000 starts just behind its last
        // byte. The server's 416 must reach the caller as a failure with that status, not as an
        // empty success.
        backend.serveFile("/file", QByteArray(1000, 'a'));
        Client client = makeClient();
        const auto failure = failureOf(
            client.http->send(HttpRequest::get(backend.url("/file")).header("Range", "bytes=1000-")));
        QCOMPARE(failure.status(), 416);
    }
};

QTEST_GUILESS_MAIN(TestHttpClient)
#include "test_http_client.moc"
