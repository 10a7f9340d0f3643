/*
 * Checks two small services that each make a plain-text HTTP lookup: one for the country code, one
 * for the public address after a change of connection. The backend and a fake connectivity source
 * supply the input, and the log is the main evidence, compared line by line. Failures must end in
 * an empty result or a log line, not in an exception.
 */
#include "config/remote_config.h"
#include "coro_test.h"
#include "exceptions/app_exception.h"
#include "fake_connectivity_source.h"
#include "fake_proxy_channel.h"
#include "log_collector.h"
#include "providers/xelo_provider.h"
#include "service/geo_location_service.h"
#include "service/network_connectivity_service.h"
#include "test_backend.h"
#include "test_certificates.h"
#include "loopback_client.h"

#include <QtTest>

namespace {

std::shared_ptr<HttpClient> makeClient()
{
    return LoopbackClient::make().http;
}

// Keeps the lines of one logger, so that other loggers cannot disturb an exact comparison. In
// "INFO GeoLocationService - ..." the second word, section 1, is the logger's name.
QStringList serviceLines(const LogCollector &log, const QString &logger)
{
    QStringList lines;
    for (const auto &line : log.lines())
        if (line.section(QLatin1Char(' '), 1, 1) == logger)
            lines << line;
    return lines;
}

} // namespace

class TestConnectivityAndCountry : public QObject
{
    Q_OBJECT

private slots:
    // An empty expected code stands for failure. The service must trim the answer, as "KR\n" gives
    // "KR".
    void countryCode_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("code");
        QTest::newRow("country") << 200 << QByteArray("DE") << "DE";
        QTest::newRow("trailing line break") << 200 << QByteArray("KR\n") << "KR";
        QTest::newRow("server error") << 500 << QByteArray("oops") << "";
        QTest::newRow("forbidden") << 403 << QByteArray("no") << "";
        // The length is given because the text contains a zero byte, at which the array would
        // otherwise end. The byte 0xff never occurs in UTF-8.
        QTest::newRow("not text") << 200 << QByteArray("\xff\xfe\x00", 3) << "";
    }

    void countryCode()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, code);
        TestBackend backend;
        backend.answer("GET", "/country", status, body);
        LogCollector log;
        GeoLocationService service(makeClient(), std::make_shared<RemoteConfig>(), backend.url("/country").toString());
        QCOMPARE(await(service.getCountryCode()), code);
        const QStringList lines = serviceLines(log, "GeoLocationService");
        // Comparing the whole list shows that each lookup writes exactly one line, either the code
        // or the warning.
        QCOMPARE(lines, QStringList{code.isEmpty() ? "WARNING GeoLocationService - Error getting Country code."
                                                   : "INFO GeoLocationService - Country code: " + code});
    }

    void unreachableCountryEndpointGivesEmptyCode()
    {
        LogCollector log;
        // No HTTP answer is expected from this port, so the connection itself fails, unlike the
        // rows with an error status.
        GeoLocationService service(makeClient(), std::make_shared<RemoteConfig>(), "https://127.0.0.1:1/country");
        QCOMPARE(await(service.getCountryCode()), QString());
        QVERIFY(log.contains("WARNING GeoLocationService - Error getting Country code."));
    }

    // Follows one service through a series of changes. Starting only reports the present kind;
    // address lookups begin with the first change.
    void connectivityChanges()
    {
        TestBackend backend;
        // The spaces and the line break must be gone when the address is logged.
        backend.answer("GET", "/ip", 200, " 203.0.113.7\n");
        auto source = std::make_shared<FakeConnectivitySource>();
        LogCollector log;
        NetworkConnectivityService service(makeClient(), source, backend.url("/ip").toString());
        await(service.startConnectivity());
        QCOMPARE(serviceLines(log, "NetworkConnectivityService"),
                 QStringList{"INFO NetworkConnectivityService - Connectivity status: 'wifi'"});
        QCOMPARE(backend.hits("/ip"), 0);

        // wifi → ethernet: one change line and one address lookup.
        emit source->connectivityChanged(ConnectivityKind::ethernet);
        // Waiting for the request and its log line before the next signal keeps the order of the
        // lines fixed for the final comparison.
        QTRY_COMPARE(backend.hits("/ip"), 1);
        QTRY_VERIFY(log.contains("INFO NetworkConnectivityService - IP Address: 203.0.113.7"));
        // The same kind again: no change line, but a lookup.
        emit source->connectivityChanged(ConnectivityKind::ethernet);
        QTRY_COMPARE(backend.hits("/ip"), 2);
        QTRY_COMPARE(log.count("INFO NetworkConnectivityService - IP Address: 203.0.113.7"), 2);
        // Bluetooth is ignored entirely.
        emit source->connectivityChanged(ConnectivityKind::bluetooth);
        // None: the change is logged, nothing looked up.
        emit source->connectivityChanged(ConnectivityKind::none);
        QCOMPARE(backend.hits("/ip"), 2);
        // Two address lines but only one change to 'ethernet': a repeated kind triggers a lookup
        // without a change line. Bluetooth leaves no trace.
        QCOMPARE(serviceLines(log, "NetworkConnectivityService"),
                 (QStringList{"INFO NetworkConnectivityService - Connectivity status: 'wifi'",
                              "INFO NetworkConnectivityService - Connectivity status changed to 'ethernet'",
                              "INFO NetworkConnectivityService - IP Address: 203.0.113.7",
                              "INFO NetworkConnectivityService - IP Address: 203.0.113.7",
                              "INFO NetworkConnectivityService - Connectivity status changed to 'none'"}));
        QCOMPARE(service.lastKind(), ConnectivityKind::none);
    }

    // Neither a failed first check nor a subscription error may stop the service from handling
    // later changes.
    void connectivityFailures()
    {
        TestBackend backend;
        backend.answer("GET", "/ip", 503, "down");
        auto source = std::make_shared<FakeConnectivitySource>();
        // Must be set before startConnectivity, which makes the first check.
        source->failing = true;
        LogCollector log;
        NetworkConnectivityService service(makeClient(), source, backend.url("/ip").toString());
        await(service.startConnectivity());
        QVERIFY(log.contains("SEVERE NetworkConnectivityService - Couldn't check connectivity status."));
        // Still subscribed.
        emit source->subscriptionError("D-Bus went away");
        QVERIFY(log.contains("SEVERE NetworkConnectivityService - Connectivity subscription error."));
        emit source->connectivityChanged(ConnectivityKind::mobile);
        QVERIFY(log.contains("INFO NetworkConnectivityService - Connectivity status changed to 'mobile'"));
        // The change is logged at once, but the lookup has to receive its 503 first, so this line
        // is polled for.
        QTRY_VERIFY(log.contains("WARNING NetworkConnectivityService - Error getting internet IP."));
    }
};

QTEST_GUILESS_MAIN(TestConnectivityAndCountry)
#include "test_connectivity_and_country.moc"
