#include "coro_test.h"
#include "exceptions/app_exception.h"
#include "fake_clock.h"
#include "fixed_config.h"
#include "log_collector.h"
#include "loopback_client.h"
#include "memory_credential_store.h"
#include "recording_metrics_service.h"
#include "recording_url_launcher.h"
#include "service/auth_service/api_vuro_service.h"
#include "service/tallo_service.h"
#include "test_backend.h"
#include "utils/async.h"

#include <QCoro/QCoroTimer>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrlQuery>
#include <QtTest>

#include <stdexcept>

// The rules of utils/async.h, and objects deleted while a coroutine of theirs
// waits. The deletion cases show their worth under AddressSanitizer
// (MIVRA_SANITIZE, scripts/sanitize.sh): there a use after free stops the test.

using namespace std::chrono_literals;

namespace {

struct Shared : std::enable_shared_from_this<Shared>
{};

// Resumes on the next turn of the event loop.
QCoro::Task<> nextTurn()
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(0);
    co_await timer; // a timer is awaited in place
}

enum class Outcome { returns, throwsAppException, throwsAtOnce, throwsNonStandard, returnsValue, valueThrows };

QCoro::Task<> work(Outcome outcome)
{
    if (outcome == Outcome::throwsAtOnce)
        throw std::runtime_error("broke at once");
    auto waiting = nextTurn();
    co_await std::move(waiting);
    if (outcome == Outcome::throwsAppException)
        throw AppException(QStringLiteral("broke later"));
    if (outcome == Outcome::throwsNonStandard)
        throw 42;
}

QCoro::Task<int> valueWork(Outcome outcome)
{
    auto waiting = nextTurn();
    co_await std::move(waiting);
    if (outcome == Outcome::valueThrows)
        throw AppException(QStringLiteral("no value"));
    co_return 7;
}

// Counts the answers the client's network layer has finished: the requests
// of a deleted object leave no other trace.
struct FinishedReplies
{
    int count = 0;

    explicit FinishedReplies(HttpClient &client)
    {
        for (auto *manager : client.connection().findChildren<QNetworkAccessManager *>())
            QObject::connect(manager, &QNetworkAccessManager::finished, [this] { ++count; });
    }
};

// What a request came to, once it came to an end.
struct Ending
{
    bool done = false;
    std::optional<HttpResponse> response;
    std::optional<HttpException> failure;
};

QCoro::Task<> collect(QCoro::Task<HttpResponse> sending, std::shared_ptr<Ending> ending)
{
    try {
        ending->response = co_await std::move(sending);
    } catch (const HttpException &e) {
        ending->failure = e;
    }
    ending->done = true;
}

// Lets the coroutines resumed by finished replies run to their end.
void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

} // namespace

Q_DECLARE_METATYPE(Outcome)

class TestAsync : public QObject
{
    Q_OBJECT

private slots:
    void guardWatchesWithoutOwning()
    {
        auto first = std::make_unique<QObject>();
        auto second = std::make_unique<QObject>();
        auto shared = std::make_shared<Shared>();
        const auto both = Async::guard(first.get(), second.get());
        const auto sharedOnly = Async::guard(shared.get());
        const auto mixed = Async::guard(first.get(), shared.get());
        QVERIFY(both && sharedOnly && mixed);
        QCOMPARE(shared.use_count(), 1); // watched, not kept

        second.reset();
        QVERIFY(!both);
        QVERIFY(mixed);
        shared.reset();
        QVERIFY(!sharedOnly);
        QVERIFY(!mixed);
        QVERIFY(!Async::guard(static_cast<QObject *>(nullptr)));
        QVERIFY(!Async::guard(static_cast<Shared *>(nullptr)));
    }

    // A signal emitted twice in one turn goes on once, after the emitter's
    // turn; the waiter's loop may wait again at once. Under AddressSanitizer a
    // waiter resumed by the second emission stops the test.
    void nextEmissionGoesOnOncePerWait()
    {
        QTimer emitter;
        int rounds = 0;
        bool done = false;
        auto waiting = [](QTimer *timer, int *count, bool *finished) -> QCoro::Task<> {
            while (*count < 2) {
                auto emitted = Async::nextEmission(timer, &QTimer::objectNameChanged);
                co_await std::move(emitted);
                ++*count;
            }
            *finished = true;
        };
        Async::launch(waiting(&emitter, &rounds, &done), QStringLiteral("waiting"));
        emitter.setObjectName(QStringLiteral("a"));
        emitter.setObjectName(QStringLiteral("b"));
        QCOMPARE(rounds, 0); // not within the emission
        QTRY_COMPARE(rounds, 1);
        settle();
        QCOMPARE(rounds, 1);
        emitter.setObjectName(QStringLiteral("c"));
        QTRY_VERIFY(done);
        QCOMPARE(rounds, 2);
    }

    void launchLogsWhatEscapes_data()
    {
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<QString>("line"); // empty: nothing logged
        QTest::addColumn<QString>("error");
        QTest::newRow("ends normally") << Outcome::returns << QString() << QString();
        QTest::newRow("throws after a wait")
            << Outcome::throwsAppException << "SEVERE Main - Uncaught error in the work."
            << "broke later";
        QTest::newRow("throws before its first wait")
            << Outcome::throwsAtOnce << "SEVERE Main - Uncaught error in the work."
            << "broke at once";
        QTest::newRow("throws what is no exception class")
            << Outcome::throwsNonStandard << "SEVERE Main - Uncaught error in the work." << QString();
        QTest::newRow("a value nobody reads") << Outcome::returnsValue << QString() << QString();
        QTest::newRow("a value that never comes") << Outcome::valueThrows << "SEVERE Main - Uncaught error in the work."
                                                  << "no value";
    }

    void launchLogsWhatEscapes()
    {
        QFETCH(Outcome, outcome);
        QFETCH(QString, line);
        QFETCH(QString, error);
        LogCollector logs;
        if (outcome == Outcome::returnsValue || outcome == Outcome::valueThrows)
            Async::launch(valueWork(outcome), QStringLiteral("the work"));
        else
            Async::launch(work(outcome), QStringLiteral("the work"));
        for (int i = 0; i < 3; ++i) {
            auto waiting = nextTurn();
            await(std::move(waiting));
        }
        if (line.isEmpty()) {
            QCOMPARE(logs.lines(), QStringList());
            return;
        }
        QCOMPARE(logs.lines(), QStringList{line});
        QCOMPARE(logs.records().constFirst().error.has_value(), true);
        if (!error.isEmpty())
            QCOMPARE(logs.records().constFirst().error->message, error);
    }

    // The encrypted box waits for its key; the store goes meanwhile. The
    // operation still ends: a read answers from the box, a write reaches the
    // disk, and nothing of the deleted objects is touched.
    void settingsStoreDeletedWhileOpeningTheEncryptedBox_data()
    {
        QTest::addColumn<bool>("write");
        QTest::newRow("reading the token") << false;
        QTest::newRow("writing the token") << true;
    }

    void settingsStoreDeletedWhileOpeningTheEncryptedBox()
    {
        QFETCH(bool, write);
        QTemporaryDir dir;
        const AuthToken token(QStringLiteral("G-1"), QStringLiteral("AT-1"), 3599);
        auto credentials = std::make_shared<MemoryCredentialStore>();
        auto tallo = std::make_unique<TalloService>(std::make_shared<BoxStore>(credentials), dir.path());
        await(tallo->init());
        QSignalSpy changes(tallo.get(), &TalloService::changed);

        if (write) {
            auto writing = tallo->setAuthToken(token);
            tallo.reset(); // the store goes with it: nothing else holds it
            await(std::move(writing));
        } else {
            auto reading = tallo->getAuthToken();
            tallo.reset();
            QCOMPARE(await(std::move(reading)), std::nullopt);
        }
        QCOMPARE(changes.count(), 0);

        TalloService again(std::make_shared<BoxStore>(credentials), dir.path());
        await(again.init());
        QCOMPARE(await(again.getAuthToken()), write ? std::optional<AuthToken>(token) : std::nullopt);
    }

    // The code exchange is under way when the sign-in goes: its answer
    // reaches no deleted object and no callback.
    void signInDeletedWhileExchangingTheCode()
    {
        TestBackend backend;
        backend.answer(
            "POST", "/id/vuro/oauth/token",
            {{200,
              R"({"gcid":"G-1","token_type":"Bearer","access_token":"AT","refresh_token":"RT","scope":"s","expires_in":3599})",
              "application/json",
              {},
              300ms}});
        LoopbackClient client = LoopbackClient::make();
        auto browser = std::make_shared<RecordingUrlLauncher>();
        IncomingLinks links;
        auto metrics = std::make_shared<RecordingMetricsService>();
        MetricStreamService stream{[metrics] { return metrics; }};
        auto config = std::make_shared<FixedConfig>();
        config->vuroBase = backend.url("/id").toString();
        auto launcher = std::make_shared<UrlLauncherController>(browser, links, QStringLiteral("ORVO"));
        auto service = std::make_unique<ApiVuroService>(config, client.http, launcher, stream,
                                                        std::make_shared<FakeClock>(), [] {});
        int callbacks = 0;
        await(service->startLoginProcess(
            std::nullopt, std::nullopt, QLocale(QLocale::English), [&callbacks] { ++callbacks; },
            [&callbacks](QDateTime, AuthToken) { ++callbacks; }));
        QTRY_COMPARE(browser->launched.size(), 1);
        const QString page = browser->launched.last().toString(QUrl::FullyEncoded);
        const QString state = QUrlQuery(page.section(QLatin1Char('?'), 1)).queryItemValue("state", QUrl::FullyDecoded);
        QUrlQuery back;
        back.addQueryItem("code", "C0DE");
        back.addQueryItem("state", QString::fromLatin1(QUrl::toPercentEncoding(state)));
        links.feed(QStringLiteral("com.orvo.mivra://callback?") + back.toString(QUrl::FullyEncoded));

        QTRY_COMPARE(backend.hits("/id/vuro/oauth/token"), 1);
        FinishedReplies replies(*client.http);
        service.reset();
        QTRY_COMPARE(replies.count, 1);
        settle();
        QCOMPARE(callbacks, 0);
        QVERIFY(launcher->isListening()); // the exchange did not complete a sign-in
    }

    // The client goes while a request waits: the request ends with the
    // server's answer, or with its failure when a retry was due.
    void httpClientDeletedWhileARequestWaits_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("deleteBeforeRetry");
        QTest::newRow("waiting for the answer") << 200 << false;
        QTest::newRow("waiting to try again") << 504 << true;
    }

    void httpClientDeletedWhileARequestWaits()
    {
        QFETCH(int, status);
        QFETCH(bool, deleteBeforeRetry);
        TestBackend backend;
        backend.answer("GET", "/slow", {{status, "late", "text/plain", {}, deleteBeforeRetry ? 0ms : 300ms}});
        std::shared_ptr<HttpClient> client = LoopbackClient::make().http;
        int waits = 0;
        if (deleteBeforeRetry) {
            // The wait before the retry deletes the client, and reads its captures afterwards.
            client->setSleeper([&client, &waits](std::chrono::milliseconds) -> QCoro::Task<> {
                client.reset();
                auto waiting = nextTurn();
                co_await std::move(waiting);
                ++waits;
            });
        }
        auto ending = std::make_shared<Ending>();
        Async::launch(collect(client->send(
                                  HttpRequest::get(backend.url("/slow")).expect(HttpRequest::ResponseType::text)),
                              ending),
                      QStringLiteral("the request"));
        if (!deleteBeforeRetry) {
            QTRY_COMPARE(backend.hits("/slow"), 1);
            client.reset();
        }
        QTRY_VERIFY_WITH_TIMEOUT(ending->done, 10000);
        QVERIFY(!client);
        if (deleteBeforeRetry) {
            QCOMPARE(waits, 1);
            QVERIFY(ending->failure);
            QCOMPARE(ending->failure->status(), std::optional<int>(status));
        } else {
            QVERIFY(ending->response);
            QCOMPARE(ending->response->status, status);
            QCOMPARE(ending->response->body, QByteArray("late"));
        }
        QCOMPARE(backend.hits("/slow"), 1);
    }
};

QTEST_MAIN(TestAsync)
#include "test_async.moc"
