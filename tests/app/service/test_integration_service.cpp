/*
 * Exercises the integration service in its HTTP form, against a local backend, and in its file
 * form, against JSON files. The HTTP tests prepare an answer, make one or more calls, then compare
 * the request received, the result or exception, the log lines and the recorded metric events. The
 * file tests check that the bundled data covers enough cases and that special vehicle numbers
 * produce the intended errors. Opening a session and fetching updates treat the same HTTP status
 * differently, which the failure tables spell out.
 */
#include "coro_test.h"
#include "env/env.h"
#include "exceptions/decoding_exception.h"
#include "exceptions/http_exception.h"
#include "exceptions/invalid_response_exception.h"
#include "exceptions/no_results_exception.h"
#include "exceptions/service_unavailable_exception.h"
#include "fake_proxy_channel.h"
#include "fixed_config.h"
#include "log_collector.h"
#include "providers/xelo_provider.h"
#include "recording_metrics_service.h"
#include "service/integration_service/api_integration_service.h"
#include "service/integration_service/file_integration_service.h"
#include "test_backend.h"
#include "test_certificates.h"
#include "loopback_client.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Builds a complete updates answer. The two arguments spoil it in one place each: an unknown head
// unit, or an activation record that lacks "value".
QByteArray updatesJson(const QByteArray &headUnit = "VESK", bool withValue = true)
{
    return QByteArray(R"({"zun":{"inputMode":"USB","filePath":"/A/z.bin","an":"AN","ui":"UI",)")
         + (withValue ? R"("value":"Q09ERQ==",)" : "")
         + R"("type":"ZUN"},"fullUpdates":[{"name":"Map 2026-04","fileName":"m.zip","url":"https://cdn/m.zip",)"
           R"("contentLength":10,"checksum":"c","newer":true}],"fileStorageType":"AKAMAI","headUnit":")"
         + headUnit + R"("})";
}

// The smallest session answer used here; the customer and the engineering endpoint share it.
const QByteArray kSession = R"({"sessionId":"S-1","vehicles":[{"vin":"V1","brand":"ORVO","modelName":"3"}]})";

// Wires the service to the backend and to recorded metrics. The service is declared last and so
// destroyed first, before the metric stream and the backend it was built on.
struct Fixture
{
    TestBackend backend;
    std::shared_ptr<RecordingMetricsService> metricsService = std::make_shared<RecordingMetricsService>();
    // The lambda captures "this" and reads the member when called, so the fixture must not be
    // copied or moved.
    MetricStreamService metrics{[this] { return metricsService; }};
    std::shared_ptr<FixedConfig> config = std::make_shared<FixedConfig>();
    std::unique_ptr<ApiIntegrationService> service;

    Fixture()
    {
        // The configuration is filled in before the service is created. The "/api" prefix is the
        // start of each path in the tests.
        config->integrationBase = backend.url("/api").toString();
        config->integrationAuth = "Region-Auth";
        auto client = LoopbackClient::make().http;
        service = std::make_unique<ApiIntegrationService>(config, client, metrics);
    }

    // Waits up to five seconds for at least "count" events, then returns all that have arrived, so
    // a surplus event makes the comparison fail too. On a timeout it warns and returns the shorter
    // list, which shows what is missing.
    QStringList events(int count)
    {
        if (!QTest::qWaitFor([&] { return metricsService->sent.size() >= count; }, 5000))
            qWarning("fewer events than expected");
        QStringList list;
        for (const auto &e : metricsService->sent)
            list << e.name() + '=' + e.valueText();
        return list;
    }
};

} // namespace

// Each test has its own backend and service, so hit counts and events start from zero in every
// row.
class TestIntegrationService : public QObject
{
    Q_OBJECT

private slots:
    // Walks through the customer and engineering calls on one fixture and checks where each puts
    // its data: path, query, body or header. Answers for all of them are registered first, since
    // the calls follow one another.
    void endpoints()
    {
        Fixture f;
        f.backend.answer("POST", "/api/sessions/v2", 200, kSession, "application/json");
        f.backend.answer("GET", "/api/fullupdate/v2/downloadmetadata", 200, updatesJson(), "application/json");
        f.backend.answer("DELETE", "/api/sessions/S-1", 204);
        f.backend.answer("POST", "/api/engineering/session/CUST-9", 200, kSession, "application/json");
        f.backend.answer("POST", "/api/engineering/downloadmetadata/", 200, updatesJson(), "application/json");
        f.backend.answer("GET", "/api/engineering/downloadmetadata/S-1", 200, updatesJson(), "application/json");
        LogCollector log;

        // The second argument must have no effect: the body checked below carries the hub
        // "MARKET", not "ignored".
        const auto session = await(f.service->openSession("G-1", "ignored", "ACCESS-TOKEN"));
        QCOMPARE(session->sessionId(), QStringLiteral("S-1"));
        auto request = f.backend.lastRequest("/api/sessions/v2");
        QCOMPARE(request.headers.value("authorization"), QStringLiteral("Region-Auth"));
        // The body is compared byte for byte, so the order of the keys and the absence of spaces
        // count as well.
        QCOMPARE(request.body, QByteArray(R"({"gcid":"G-1","hub":"MARKET","token":"ACCESS-TOKEN"})"));

        const auto updates = await(f.service->getUpdatesByVin("G-1", "ACCESS-TOKEN", "S-1", "V1"));
        QCOMPARE(updates.headUnit(), HeadUnit::vesk);
        // The GET's JSON body is sent; the test backend does not keep GET bodies.
        QCOMPARE(f.backend.lastRequest("/api/fullupdate/v2/downloadmetadata").headers.value("authorization"),
                 QStringLiteral("Region-Auth"));

        // The backend answers 204 without a body, so the call must not expect JSON.
        await(f.service->deleteSessionById("S-1"));
        QCOMPARE(f.backend.lastRequest("/api/sessions/S-1").method, QStringLiteral("DELETE"));

        // Engineering calls use their own authorization header instead of the regional one. The
        // customer goes into the path, the other values into the query.
        await(f.service->openEngineeringSession("CUST-9", "eng-1234", "KR", EngineeringSessionType::AN));
        request = f.backend.lastRequest("/api/engineering/session/CUST-9");
        QCOMPARE(request.headers.value("authorization"), Env::integrationEngineeringAuthHeader());
        QCOMPARE(request.query.value("engGcid"), QStringLiteral("eng-1234"));
        QCOMPARE(request.query.value("hub"), QStringLiteral("KR"));
        QCOMPARE(request.query.value("engineeringSessionType"), QStringLiteral("AN"));

        await(f.service->getEngineeringUpdatesByVin("CUST-9", "S-1", "V1"));
        // No access token is passed to this call; the body carries the fixed text
        // "engineering_token" in its place. The trailing slash is part of the path.
        QCOMPARE(f.backend.lastRequest("/api/engineering/downloadmetadata/").body,
                 QByteArray(R"({"gcid":"CUST-9","token":"engineering_token","vin":"V1","sessionUid":"S-1"})"));
        await(f.service->getEngineeringUpdatesByApplicationNumber("S-1", "AN-77"));
        QCOMPARE(f.backend.lastRequest("/api/engineering/downloadmetadata/S-1").query.value("an"),
                 QStringLiteral("AN-77"));

        QVERIFY(log.contains("INFO ApiIntegrationService - Opening session gcid: G-1, hub: MARKET"));
        QVERIFY(log.contains("INFO ApiIntegrationService - Get updates vin: V1, sessionId: S-1"));
        QVERIFY(log.contains("INFO ApiIntegrationService - Delete sessionId: 'S-1'"));
        QVERIFY(log.contains("INFO ApiIntegrationService - Get updates an: AN-77 and sessionId S-1"));
        // The access token went into two calls and the activation value came back in three
        // answers; neither may appear in the log.
        QVERIFY(!log.text().contains("ACCESS-TOKEN"));
        QVERIFY(!log.text().contains("Q09ERQ=="));
        // Only the customer calls record events.
        QCOMPARE(f.events(2), (QStringList{"mivra_int_open_session=ok", "mivra_int_get_updates_by_vin=ok"}));
    }

    // Only 404 means that there is nothing for this customer and raises an exception; the other
    // statuses give an empty result. The expected number of requests is one in each row.
    void sessionFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("noResults");
        QTest::addColumn<int>("attempts");
        QTest::newRow("404") << 404 << true << 1;
        QTest::newRow("500, not repeated: a second session would be a duplicate") << 500 << false << 1;
        QTest::newRow("503") << 503 << false << 1;
    }

    void sessionFailures()
    {
        QFETCH(int, status);
        QFETCH(bool, noResults);
        QFETCH(int, attempts);
        Fixture f;
        f.backend.answer("POST", "/api/sessions/v2", status, "no luck");
        LogCollector log;
        if (noResults) {
            QVERIFY_THROWS_EXCEPTION(NoResultsException, await(f.service->openSession("G", "MARKET", "T")));
        } else {
            QCOMPARE(await(f.service->openSession("G", "MARKET", "T")), std::nullopt);
            QVERIFY(log.contains("INFO ApiIntegrationService - Response: null"));
        }
        // Opening a session creates something on the server, so the exact count guards against an
        // automatic repeat being added to this call.
        QCOMPARE(f.backend.hits("/api/sessions/v2"), attempts);
        QVERIFY(log.contains(
            QStringLiteral("SEVERE ApiIntegrationService - Error on open session. HTTP code: %1, message: no luck")
                .arg(status)));
        // A failing call leaves two events: "ok" comes first, then one with the status. Code that
        // evaluates these metrics cannot take "ok" alone as success.
        QCOMPARE(f.events(2),
                 (QStringList{"mivra_int_open_session=ok", QStringLiteral("mivra_int_open_session=%1").arg(status)}));
    }

    // The answer has status 200 but no sessionId. The caller gets an empty result, as with an HTTP
    // error, while the log line has no status and the metric value is "unknown".
    void undecodableSessionIsUnknown()
    {
        Fixture f;
        f.backend.answer("POST", "/api/sessions/v2", 200, R"({"vehicles":[]})", "application/json");
        LogCollector log;
        QCOMPARE(await(f.service->openSession("G", "MARKET", "T")), std::nullopt);
        QVERIFY(log.contains("SEVERE ApiIntegrationService - Error on open session."));
        QCOMPARE(f.events(2), (QStringList{"mivra_int_open_session=ok", "mivra_int_open_session=unknown"}));
    }

    // A 502 becomes an invalid-response error that carries the body as its message, and a 503
    // becomes "unavailable". Unlike when opening a session, a 404 is passed on as a plain HTTP
    // error.
    void updateFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        QTest::newRow("502 from the activation-code service") << 502 << QByteArray("ZUN service failed") << "invalid";
        QTest::newRow("502 from Quarn") << 502 << QByteArray("QUARN timeout") << "invalid";
        QTest::newRow("503") << 503 << QByteArray("busy") << "unavailable";
        QTest::newRow("404 as received") << 404 << QByteArray("none") << "http";
    }

    void updateFailures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        Fixture f;
        f.backend.answer("GET", "/api/fullupdate/v2/downloadmetadata", status, body);
        LogCollector log;
        // Caught by hand instead of with the macro, because the type depends on the row and the
        // message or status has to be read. Each handler first compares its own kind with the
        // expected one, so a wrong type fails the row.
        try {
            await(f.service->getUpdatesByVin("G", "T", "S", "V1"));
            QFAIL("no failure");
        } catch (const InvalidResponseException &e) {
            QCOMPARE(expected, QStringLiteral("invalid"));
            QCOMPARE(e.message(), QString::fromUtf8(body));
        } catch (const ServiceUnavailableException &) {
            QCOMPARE(expected, QStringLiteral("unavailable"));
        } catch (const HttpException &e) {
            QCOMPARE(expected, QStringLiteral("http"));
            QCOMPARE(e.status(), status);
        }
        QVERIFY(log.contains(
            QStringLiteral("SEVERE ApiIntegrationService - Error on get updates. HTTP code: %1, message: %2")
                .arg(status)
                .arg(QString::fromUtf8(body))));
        QCOMPARE(f.events(2), (QStringList{"mivra_int_get_updates_by_vin=ok",
                                           QStringLiteral("mivra_int_get_updates_by_vin=%1").arg(status)}));
    }

    // Both bodies are well-formed JSON served with status 200; only their content cannot be turned
    // into an updates object.
    void undecodableUpdates_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("unknown head unit") << updatesJson("KAMET_99");
        QTest::newRow("activation record without value") << updatesJson("VESK", false);
    }

    void undecodableUpdates()
    {
        QFETCH(QByteArray, body);
        Fixture f;
        f.backend.answer("GET", "/api/fullupdate/v2/downloadmetadata", 200, body, "application/json");
        // Here a decoding failure reaches the caller as an exception, whereas opening a session
        // hides it behind an empty result.
        QVERIFY_THROWS_EXCEPTION(DecodingException, await(f.service->getUpdatesByVin("G", "T", "S", "V1")));
        QCOMPARE(f.events(2), (QStringList{"mivra_int_get_updates_by_vin=ok", "mivra_int_get_updates_by_vin=unknown"}));
    }

    // Guards the data files that come with the source. Most limits are minimums, so vehicles can
    // be added without touching the test, as long as just one of them has no updates.
    void localTestData()
    {
        // MIVRA_SOURCE_DIR is a string macro set by the build, joined to the path at compile time,
        // so the working directory does not matter.
        FileIntegrationService service(QStringLiteral(MIVRA_SOURCE_DIR "/assets/data"));
        const auto session = await(service.openSession({}, {}, {}));
        QVERIFY(session && session->vehicles().size() >= 8);
        int withUpdates = 0, missing = 0;
        QSet<HeadUnit> headUnits;
        QSet<InputMode> modes;
        // Sorts the vehicles by outcome. The two empty handlers are deliberate: vehicles that
        // stand for service errors are part of the data and count neither as having updates nor as
        // missing.
        for (const auto &vehicle : session->vehicles()) {
            try {
                const auto updates = await(service.getUpdatesByVin({}, {}, session->sessionId(), vehicle.vin()));
                ++withUpdates;
                headUnits.insert(updates.headUnit());
                modes.insert(updates.zun().inputMode());
            } catch (const NoResultsException &) {
                ++missing;
            } catch (const InvalidResponseException &) {
            } catch (const ServiceUnavailableException &) {
            }
        }
        QVERIFY(withUpdates >= 4);
        // An exact number: if a vehicle is added without its updates, this rises to 2 and the test
        // fails.
        QCOMPARE(missing, 1);
        QVERIFY(headUnits.size() >= 3);
        QVERIFY(modes.contains(InputMode::usb) && modes.contains(InputMode::hmi));

        // Certain vehicle numbers make the file service raise an error, so that failures can be
        // tried without a backend. The message tells the two invalid-response cases apart.
        try {
            await(service.getUpdatesByVin({}, {}, {}, FileIntegrationService::zunErrorVin));
            QFAIL("no failure");
        } catch (const InvalidResponseException &e) {
            QCOMPARE(e.message(), QStringLiteral("ZUN error"));
        }
        try {
            await(service.getUpdatesByVin({}, {}, {}, FileIntegrationService::quarnErrorVin));
            QFAIL("no failure");
        } catch (const InvalidResponseException &e) {
            QCOMPARE(e.message(), QStringLiteral("QUARN error"));
        }
        QVERIFY_THROWS_EXCEPTION(ServiceUnavailableException,
                                 await(service.getUpdatesByVin({}, {}, {}, FileIntegrationService::unavailableVin)));
        // A vehicle number containing a path must give no results, although its last part is the
        // name of the session file, mivra_session.json.
        QVERIFY_THROWS_EXCEPTION(NoResultsException, await(service.getUpdatesByVin({}, {}, {}, "../mivra_session")));
    }

    // Relative picture addresses of the files become addresses the resolver gives.
    void localPictureAddresses()
    {
        // The four vehicles cover a relative, an absolute, an empty and an absent picture address.
        // The folder is removed when this object goes out of scope, so it must outlive both
        // services.
        QTemporaryDir data;
        QFile session(data.filePath("mivra_session.json"));
        QVERIFY(session.open(QIODevice::WriteOnly));
        session.write(R"({"sessionId":"S","vehicles":[)"
                      R"({"vin":"A","brand":"ORVO","modelName":"A","imageUrl":"images/a.png"},)"
                      R"({"vin":"B","brand":"ORVO","modelName":"B","imageUrl":"https://cdn.example/b.png"},)"
                      R"({"vin":"C","brand":"ORVO","modelName":"C","imageUrl":""},)"
                      R"({"vin":"D","brand":"ORVO","modelName":"D"}]})");
        // Closing writes out what is still buffered; without it the service could read an
        // incomplete file.
        session.close();
        // Reads through the optional without a check, so the session must have been opened
        // successfully.
        auto addresses = [](const std::optional<MivraSession> &s) {
            QStringList list;
            for (const Vehicle &vehicle : s->vehicles())
                list << vehicle.imageUrl();
            return list;
        };
        FileIntegrationService resolving(data.path(), [](const QString &address) {
            return QUrl("http://127.0.0.1:9/").resolved(QUrl(address));
        });
        QCOMPARE(addresses(await(resolving.openSession({}, {}, {}))),
                 QStringList({"http://127.0.0.1:9/images/a.png", "https://cdn.example/b.png", "", ""}));
        // Without a resolver the addresses come back exactly as the file has them.
        FileIntegrationService plain(data.path());
        QCOMPARE(addresses(await(plain.openSession({}, {}, {}))),
                 QStringList({"images/a.png", "https://cdn.example/b.png", "", ""}));
    }
};

// Needs only a core application, since nothing here opens a window; the event loop still drives
// the network calls.
QTEST_GUILESS_MAIN(TestIntegrationService)
#include "test_integration_service.moc"
