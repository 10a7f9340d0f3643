#include "coro_test.h"
#include "fake_proxy_channel.h"
#include "log_collector.h"
#include "providers/proxy_list.h"
#include "providers/xelo_provider.h"
#include "test_backend.h"
#include "test_certificates.h"
#include "test_proxy_server.h"
#include "loopback_client.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using Variables = QMap<QString, QString>;
Q_DECLARE_METATYPE(TestProxyServer::Program)
Q_DECLARE_METATYPE(HttpException::Kind)

namespace {

QString proxyJson(const QList<QStringList> &items)
{
    QJsonArray array;
    for (const auto &i : items)
        array.append(QJsonObject{{"host", i.value(0)},
                                 {"port", i.value(1)},
                                 {"type", i.value(2)},
                                 {"user", i.value(3)},
                                 {"password", i.value(4)}});
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

std::shared_ptr<HttpClient> clientWith(std::shared_ptr<FakeProxyChannel> channel)
{
    return LoopbackClient::make(channel).http;
}

QProcessEnvironment environmentOf(const QMap<QString, QString> &variables)
{
    QProcessEnvironment environment;
    for (auto it = variables.cbegin(); it != variables.cend(); ++it)
        environment.insert(it.key(), it.value());
    return environment;
}

} // namespace

class TestProxy : public QObject
{
    Q_OBJECT

private slots:
    void pacTexts_data()
    {
        QTest::addColumn<QStringList>("proxy");
        QTest::addColumn<QString>("pac");
        QTest::addColumn<QString>("withCredentials");
        QTest::addColumn<int>("priority");
        QTest::newRow("http") << QStringList{"p.corp", "3128", "http", "", ""} << "PROXY p.corp:3128"
                              << "PROXY p.corp:3128" << 0;
        QTest::newRow("https with credentials")
            << QStringList{"p.corp", "8443", "https", "ana", "s3cret"} << "PROXY p.corp:8443"
            << "PROXY ana:s3cret@p.corp:8443" << 1;
        QTest::newRow("user without password") << QStringList{"p.corp", "80", "http", "ana", ""} << "PROXY p.corp:80"
                                               << "PROXY p.corp:80" << 0;
        QTest::newRow("socks") << QStringList{"s.corp", "1080", "socks", "", ""} << "DIRECT"
                               << "DIRECT" << 2;
        QTest::newRow("socks with credentials") << QStringList{"s.corp", "1080", "socks5", "ana", "pw"} << "DIRECT"
                                                << "DIRECT" << 2;
    }

    void pacTexts()
    {
        QFETCH(QStringList, proxy);
        QFETCH(QString, pac);
        QFETCH(QString, withCredentials);
        QFETCH(int, priority);
        const Proxy p(proxy[0], proxy[1], proxy[2], proxy[3], proxy[4]);
        QCOMPARE(p.pacString(), pac);
        QCOMPARE(p.pacStringWithCredentials(), withCredentials);
        QCOMPARE(p.priority(), priority);
    }

    void platformAnswerDecoding_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("list");
        QTest::newRow("empty") << "[]"
                               << "";
        QTest::newRow("http before https")
            << proxyJson({{"b", "2", "https"}, {"a", "1", "http"}}) << "PROXY a:1; PROXY b:2";
        QTest::newRow("others last, order kept")
            << proxyJson({{"s", "9", "socks", "u", "p"}, {"b", "2", "https"}, {"c", "3", "https"}})
            << "PROXY b:2; PROXY c:3; DIRECT";
        QTest::newRow("duplicates listed once")
            << proxyJson({{"a", "1", "http"}, {"a", "1", "http"}, {"a", "1", "https"}}) << "PROXY a:1; PROXY a:1";
        QTest::newRow("credentials kept for the connection")
            << proxyJson({{"a", "1", "http", "u", "p"}}) << "PROXY u:p@a:1";
    }

    void platformAnswerDecoding()
    {
        QFETCH(QString, answer);
        QFETCH(QString, list);
        QCOMPARE(getProxiesAsPacWithCredentials(PlatformProxy::decode(answer)), list);
    }

    void unreadableAnswerFails()
    {
        QVERIFY_THROWS_EXCEPTION(AppException, PlatformProxy::decode("{\"host\":1}"));
        QVERIFY_THROWS_EXCEPTION(AppException, PlatformProxy::decode("not json"));
        QVERIFY_THROWS_EXCEPTION(AppException, PlatformProxy::decode("[1]"));
    }

    void routesKeepCredentials_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("routes"); // "host port user password", or "DIRECT"
        QTest::newRow("credentials with list and address marks")
            << proxyJson({{"p.corp", "3128", "http", "ana:1", "p;ss@w:rd"}})
            << QStringList{"p.corp 3128 ana:1 p;ss@w:rd"};
        QTest::newRow("order kept, socks direct, bad port skipped")
            << proxyJson({{"[::1]", "8080", "http"}, {"bad", "x", "http"}, {"s.corp", "1080", "socks", "u", "p"}})
            << QStringList{"::1 8080  ", "DIRECT"};
        QTest::newRow("nothing usable goes direct") << proxyJson({{"bad", "0", "https"}}) << QStringList{"DIRECT"};
    }

    void routesKeepCredentials()
    {
        QFETCH(QString, answer);
        QFETCH(QStringList, routes);
        ProxyAwareHttpClient connection(std::make_shared<PlatformProxy>(std::make_shared<FakeProxyChannel>(answer)));
        LogCollector log;
        QStringList seen;
        for (const auto &route : await(connection.openUrl(QUrl("https://cdn.example.com/p.zip"))))
            seen << (route.proxy.type() == QNetworkProxy::NoProxy
                         ? QStringLiteral("DIRECT")
                         : QStringList{route.proxy.hostName(), QString::number(route.proxy.port()), route.proxy.user(),
                                       route.proxy.password()}
                               .join(' '));
        QCOMPARE(seen, routes);
        QVERIFY(!log.text().contains("p;ss") && !log.text().contains("ana"));
    }

    void environmentRule_data()
    {
        QTest::addColumn<Variables>("variables");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("credentials");
        const QMap<QString, QString> both{{"http_proxy", "http://plain.corp:3128"},
                                          {"https_proxy", "secure.corp:8443"}};
        QTest::newRow("nothing set") << QMap<QString, QString>{} << "https://api.example.com/x"
                                     << "DIRECT"
                                     << ":";
        QTest::newRow("https scheme") << both << "https://api.example.com/x"
                                      << "PROXY secure.corp:8443"
                                      << ":";
        QTest::newRow("http scheme") << both << "http://api.example.com/x"
                                     << "PROXY plain.corp:3128"
                                     << ":";
        QTest::newRow("upper case names")
            << QMap<QString, QString>{{"HTTPS_PROXY", "http://up.corp:1"}} << "https://a.b/"
            << "PROXY up.corp:1"
            << ":";
        QTest::newRow("credentials and default port")
            << QMap<QString, QString>{{"https_proxy", "http://ana:pw@c.corp/"}} << "https://a.b/"
            << "PROXY c.corp:1080"
            << "ana:pw";
        QTest::newRow("encoded credentials")
            << QMap<QString, QString>{{"https_proxy", "http://an%3Aa:p%3Bss%40w%3Ard@c.corp:3128"}} << "https://a.b/"
            << "PROXY c.corp:3128"
            << "an:a:p;ss@w:rd";
        auto withNoProxy = both;
        withNoProxy.insert("no_proxy", "localhost, .internal.example,example.org:443");
        QTest::newRow("no_proxy exact") << withNoProxy << "https://localhost/x"
                                        << "DIRECT"
                                        << ":";
        QTest::newRow("no_proxy domain") << withNoProxy << "https://cdn.internal.example/x"
                                         << "DIRECT"
                                         << ":";
        QTest::newRow("no_proxy entry with port") << withNoProxy << "https://www.example.org/"
                                                  << "DIRECT"
                                                  << ":";
        QTest::newRow("no_proxy does not match a longer name") << withNoProxy << "https://notexample.org/"
                                                               << "PROXY secure.corp:8443"
                                                               << ":";
        QTest::newRow("no_proxy star") << QMap<QString, QString>{{"https_proxy", "s:1"}, {"NO_PROXY", "*"}}
                                       << "https://a.b/"
                                       << "DIRECT"
                                       << ":";
    }

    void environmentRule()
    {
        QFETCH(Variables, variables);
        QFETCH(QString, url);
        QFETCH(QString, rule);
        QFETCH(QString, credentials);
        const QList<Proxy> proxies = EnvironmentProxyRule(environmentOf(variables)).forUrl(QUrl(url));
        QCOMPARE(ProxyList::describe(proxies), rule);
        QCOMPARE(proxies.isEmpty() ? QStringLiteral(":") : proxies[0].user() + ':' + proxies[0].password(),
                 credentials);
    }

    void emptyPlatformAnswerFallsBackToEnvironment()
    {
        auto channel = std::make_shared<FakeProxyChannel>("[]");
        auto platform = std::make_shared<PlatformProxy>(channel);
        ProxyAwareHttpClient connection(platform,
                                        EnvironmentProxyRule(environmentOf({{"https_proxy", "u:pw@e.corp:9"}})));
        LogCollector log;
        const auto routes = await(connection.openUrl(QUrl("https://api.example.com/a?accesstoken=SECRET")));
        await(connection.openUrl(QUrl("https://api.example.com/b")));
        QCOMPARE(channel->calls.size(), 1); // once per host
        QCOMPARE(routes.size(), 1);
        QCOMPARE(routes[0].proxy.hostName(), QStringLiteral("e.corp"));
        QCOMPARE(routes[0].proxy.user(), QStringLiteral("u"));
        QVERIFY(log.contains(
            "INFO ProxyAwareHttpClient - Connecting to https://api.example.com/a from Environment: PROXY e.corp:9"));
        QVERIFY(!log.text().contains("pw"));
        QVERIFY(!log.text().contains("SECRET"));
    }

    void failedPlatformCallIsAskedAgain()
    {
        auto channel = std::make_shared<FakeProxyChannel>("[]");
        channel->failing = true;
        ProxyAwareHttpClient connection(std::make_shared<PlatformProxy>(channel));
        QVERIFY_THROWS_EXCEPTION(AppException, await(connection.openUrl(QUrl("https://a.example/"))));
        channel->failing = false;
        await(connection.openUrl(QUrl("https://a.example/")));
        QCOMPARE(channel->calls.size(), 2);
    }

    void requestThroughProxy_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<TestProxyServer::Program>("program");
        QTest::newRow("open proxy") << ""
                                    << "" << TestProxyServer::Program::tinyproxy;
        QTest::newRow("proxy with basic authentication") << "mivra"
                                                         << "Pr0xy-Secret" << TestProxyServer::Program::tinyproxy;
        QTest::newRow("password with ; @ and :") << "mivra"
                                                 << "Pr0;xy@Se:cret" << TestProxyServer::Program::squid;
    }

    void requestThroughProxy()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(TestProxyServer::Program, program);
        TestBackend backend;
        backend.answer("GET", "/hello", 200, "through", "text/plain");
        TestProxyServer proxy(user, password, program);
        // The first item refuses connections: the next one is tried.
        const quint16 closed = TestProxyServer::freePort();
        auto channel = std::make_shared<FakeProxyChannel>(
            proxyJson({{"127.0.0.1", QString::number(proxy.port()), "https", user, password},
                       {"127.0.0.1", QString::number(closed), "http"}}));
        LogCollector log;
        auto client = clientWith(channel);
        HttpResponse response;
        try {
            response = await(
                client->send(HttpRequest::get(backend.url("/hello")).expect(HttpRequest::ResponseType::text)));
        } catch (const HttpException &e) {
            QFAIL(qPrintable(e.message() + "\n" + log.lines().join("\n")));
        }
        QCOMPARE(response.text(), QStringLiteral("through"));
        QVERIFY2(proxy.log().contains(QStringLiteral("CONNECT")), qPrintable(proxy.log()));
        QVERIFY(log.contains(
            QStringLiteral(
                "INFO ProxyAwareHttpClient - Connecting to %1 using Proxy: PROXY 127.0.0.1:%2; PROXY 127.0.0.1:%3")
                .arg(backend.url("/hello").toString())
                .arg(closed)
                .arg(proxy.port())));
        if (!password.isEmpty())
            QVERIFY(!log.text().contains(password.left(3)) && !log.text().contains(user));
    }

    void wrongProxyCredentialsFail_data()
    {
        QTest::addColumn<TestProxyServer::Program>("program");
        QTest::addColumn<HttpException::Kind>("kind");
        // tinyproxy refuses with 401, which Qt cannot tell from other tunnel failures.
        QTest::newRow("tinyproxy") << TestProxyServer::Program::tinyproxy << HttpException::Kind::proxy;
        QTest::newRow("squid") << TestProxyServer::Program::squid << HttpException::Kind::proxyAuthentication;
    }

    void wrongProxyCredentialsFail()
    {
        QFETCH(TestProxyServer::Program, program);
        QFETCH(HttpException::Kind, kind);
        TestBackend backend;
        backend.answer("GET", "/hello", 200, "through");
        TestProxyServer proxy("mivra", "right", program);
        auto channel = std::make_shared<FakeProxyChannel>(
            proxyJson({{"127.0.0.1", QString::number(proxy.port()), "http", "mivra", "wrong"}}));
        auto client = LoopbackClient::make(channel);
        try {
            await(client.http->send(HttpRequest::get(backend.url("/hello"))));
            QFAIL("wrong proxy credentials were accepted");
        } catch (const HttpException &e) {
            QCOMPARE(e.kind(), kind);
        }
        QCOMPARE(backend.hits("/hello"), 0);
        if (kind == HttpException::Kind::proxyAuthentication)
            QVERIFY(client.waits->isEmpty()); // the same credentials would be refused again
    }
};

QTEST_GUILESS_MAIN(TestProxy)
#include "test_proxy.moc"
