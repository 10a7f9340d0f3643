/*
 * Runs the sign-in services against a local backend while the test plays the browser and the
 * system's link handler. A test starts a login, reads the address the service wanted opened,
 * builds the redirect link from it and feeds that link back in. The outcome arrives through the
 * success and failure callbacks, which the fixture records next to metric events and log lines.
 * Sign-in goes on after the starting call has returned, so expected results are polled for, and
 * several checks that nothing more happened wait a fixed time first.
 */
#include "config/brand.h"
#include "coro_test.h"
#include "env/env.h"
#include "exceptions/http_exception.h"
#include "fake_clock.h"
#include "fixed_config.h"
#include "log_collector.h"
#include "loopback_client.h"
#include "recording_metrics_service.h"
#include "recording_url_launcher.h"
#include "service/auth_service/api_tesk_service.h"
#include "service/auth_service/api_vuro_service.h"
#include "service/auth_service/dev_vuro_service.h"
#include "test_backend.h"

#include <QUrlQuery>
#include <QtTest>

namespace {

// The callback address without a query; tests append "?code=..." or "?tesk_code=..." to it. A
// successful exchange also reports this text as its metric value, so the metric checks reuse it.
const QString kScheme = QStringLiteral("com.orvo.mivra://callback");
// The secrets have distinctive texts so that a search of the log would find them. The lifetime of
// 3599 seconds comes back as the third argument of the expected AuthToken.
const QByteArray kTokenAnswer =
    R"({"gcid":"G-1","token_type":"Bearer","access_token":"AT-secret","refresh_token":"RT-secret","scope":"s","expires_in":3599})";

// A sign-in service against the loopback identity fake, with the browser,
// the incoming links, the clock and the metric events in the test's hands.
template <class Service>
struct SignIn
{
    // Members are destroyed in reverse order, so the service, declared further down, goes before
    // the backend, the links and the metric stream it was built on. Keep them above it.
    TestBackend backend;
    std::shared_ptr<RecordingUrlLauncher> browser = std::make_shared<RecordingUrlLauncher>();
    IncomingLinks links;
    std::shared_ptr<RecordingMetricsService> metrics = std::make_shared<RecordingMetricsService>();
    // The stream asks this function for its metrics service. The lambda holds its own copy of the
    // shared pointer, which must already be set, so "metrics" has to be declared first.
    MetricStreamService stream{[metrics = metrics] { return metrics; }};
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    // Held by pointer because the constructor body builds it, after choosing the arguments that
    // fit the service type.
    std::unique_ptr<Service> service;
    int failures = 0;
    // Each entry pairs the sign-in time given to the success callback with its token. The time
    // matters because a later start measures the token's age from it.
    QList<QPair<QDateTime, AuthToken>> successes;
    int focusReleases = 0;

    // The brand reaches only the launcher controller here. The focus callback captures "this", so
    // a fixture must stay where it was created and not be copied or moved.
    explicit SignIn(const QString &brand = QStringLiteral("ORVO"))
    {
        auto launcher = std::make_shared<UrlLauncherController>(browser, links, brand);
        auto release = [this] { ++focusReleases; };
        // The two services have different constructors. With "if constexpr" the branch that
        // doesn't fit is not instantiated; a plain "if" would have to compile both calls for each
        // service.
        if constexpr (std::is_same_v<Service, ApiVuroService>) {
            auto config = std::make_shared<FixedConfig>();
            // Set before the service is built. The "/id" prefix is why the request paths in the
            // tests start with "/id/vuro/".
            config->vuroBase = backend.url("/id").toString();
            service = std::make_unique<Service>(config, LoopbackClient::make().http, launcher, stream, clock, release);
        } else {
            // The regional service takes its two base addresses as arguments. Separate prefixes on
            // the one backend show which of them a request used.
            service = std::make_unique<Service>(std::make_shared<CNConfig>(), LoopbackClient::make().http, launcher,
                                                stream, clock, release, backend.url("/tesk").toString(),
                                                backend.url("/id-cn").toString());
        }
    }

    // Returns once the service has started the process, not when sign-in is complete: the redirect
    // tests feed their link only after this call. Without arguments there is no saved token, so
    // the browser is needed.
    void start(std::optional<AuthToken> token = {}, std::optional<QDateTime> last = {},
               QLocale locale = QLocale(QLocale::English, QLocale::UnitedKingdom))
    {
        await(service->startLoginProcess(
            token, last, locale, [this] { ++failures; },
            [this](QDateTime time, AuthToken t) { successes << qMakePair(time, t); }));
    }

    // The query of the page last opened in the browser (after its "#" for the identity page).
    QUrlQuery launchedQuery() const
    {
        // The identity page carries its parameters inside the fragment, as in
        // "/kelwa/#/login?client=...", where QUrl's own query would be empty. Taking everything
        // after the first "?" of the whole address works there. The address stays encoded so that
        // an escaped "&" in a value cannot split it. At least one page must have been launched.
        const QString page = browser->launched.last().toString(QUrl::FullyEncoded);
        return QUrlQuery(page.section(QLatin1Char('?'), 1));
    }

    // Starts a sign-in that opens the browser; the state value of its login page.
    QString startAndReadState()
    {
        // Waits for exactly one launch, so this suits only the first sign-in of a fixture. On a
        // timeout the caller gets an empty string instead of a read from an empty list.
        start();
        if (!QTest::qWaitFor([this] { return browser->launched.size() == 1; }))
            return {};
        // The value is decoded here, so a test must percent-encode it again before putting it into
        // a link; it ends with "=".
        return launchedQuery().queryItemValue("state", QUrl::FullyDecoded);
    }

    // The regional login page's return address, with its state value.
    QString backUrl() const
    {
        // The return address is itself a parameter of the login page. Decoding it whole restores
        // its own "?state=..." part, so a test can append "&tesk_code=T1" to get a complete
        // redirect.
        return QUrlQuery(browser->launched.last()).queryItemValue("backUrl", QUrl::FullyDecoded);
    }

    // Gives each event as "name=value", for example "mivra_vuro_get_token=400". The variant turns
    // the value into text, whether it is a status code or a callback address.
    QStringList metricNames() const
    {
        QStringList names;
        for (const auto &m : metrics->sent)
            names << m.name() + QLatin1Char('=') + m.value().toVariant().toString();
        return names;
    }
};

} // namespace

// Qt Test runs each private slot as a test, once per row if a slot with the same name plus "_data"
// exists. Each test builds its own service, so no state carries over between rows.
class TestAuthService : public QObject
{
    Q_OBJECT

private slots:
    // The saved token lives 3599 seconds, and the rows sit on both sides of that limit as well as
    // on the answers the token-info call can give.
    void savedToken_data()
    {
        QTest::addColumn<qint64>("age");     // seconds since the saved sign-in
        QTest::addColumn<int>("infoStatus"); // 0: no token-info answer expected
        QTest::addColumn<QByteArray>("infoBody");
        QTest::addColumn<bool>("reused");

        // 3600 seconds is one past the lifetime of 3599, so age alone rules the token out and the
        // identity service is not asked.
        QTest::newRow("expired: browser, no token-info call") << qint64(3600) << 0 << QByteArray() << false;
        QTest::newRow("other customer: browser") << qint64(60) << 200 << QByteArray(R"({"user_id":"G-2"})") << false;
        QTest::newRow("service refuses: browser") << qint64(60) << 401 << QByteArray("denied") << false;
        // An age equal to the lifetime still counts as valid, so 3599 is the last second at which
        // the token is reused.
        QTest::newRow("same customer: reused") << qint64(3599) << 200 << QByteArray(R"({"user_id":"G-1"})") << true;
    }

    // A saved token is reused only if it is young enough and the identity service names the same
    // customer. In the other rows the test expects the browser to open and no success to be
    // reported.
    void savedToken()
    {
        QFETCH(qint64, age);
        QFETCH(int, infoStatus);
        QFETCH(QByteArray, infoBody);
        QFETCH(bool, reused);
        SignIn<ApiVuroService> s;
        if (infoStatus)
            s.backend.answer("GET", "/id/vuro/oauth/tokeninfo", infoStatus, infoBody, "application/json");
        // Derived from the fake clock, so the age is exact to the second however long the test
        // takes to run.
        const QDateTime last = s.clock->nowDateTime().addSecs(-age);
        LogCollector logs;
        s.start(AuthToken("G-1", "AT-saved", 3599), last);

        if (reused) {
            QTRY_COMPARE(s.successes.size(), 1);
            QCOMPARE(s.successes[0].first, last); // the window stays anchored to the first sign-in
            QCOMPARE(s.successes[0].second.accessToken(), QStringLiteral("AT-saved"));
            QVERIFY(s.browser->launched.isEmpty());
            QVERIFY(!logs.text().contains("AT-saved"));
            return;
        }
        QTRY_COMPARE(s.browser->launched.size(), 1);
        // The exact count also shows that the refused call, status 401, is not repeated before the
        // browser opens.
        QCOMPARE(s.backend.hits("/id/vuro/oauth/tokeninfo"), infoStatus ? 1 : 0);
        QVERIFY(s.successes.isEmpty());
        if (infoStatus == 401)
            QVERIFY(logs.contains("SEVERE ApiVuroService - Error on get token info. HTTP code: 401 message: denied"));
        // Falling back to the browser must release the focus once. This is polled because the
        // callback need not have run when the launch is recorded.
        QTRY_COMPARE(s.focusReleases, 1);
    }

    void loginPageAddress()
    {
        SignIn<ApiVuroService> s;
        s.start();
        QTRY_COMPARE(s.browser->launched.size(), 1);
        const QUrl page = s.browser->launched.last();
        QCOMPARE(page.path(), QStringLiteral("/kelwa/"));
        QVERIFY(page.fragment().startsWith("/login?client="));
        const QUrlQuery query = s.launchedQuery();
        // An exact count, so adding or dropping a parameter on the login page has to be reflected
        // here. The next check also fixes "brand" as the second one, in lower case.
        QCOMPARE(query.queryItems().size(), 6);
        QCOMPARE(query.queryItems().at(1), qMakePair(QStringLiteral("brand"), QStringLiteral("orvo")));
        QCOMPARE(query.queryItemValue("scope"), QStringLiteral("authenticate_user"));
        QCOMPARE(query.queryItemValue("redirect_uri", QUrl::FullyDecoded), kScheme);
        const QString state = query.queryItemValue("state", QUrl::FullyDecoded);
        // The state is 32 random bytes in Base64: ten full groups of three bytes give 40
        // characters, and the two bytes left over give three more plus one "=", 44 in all.
        QCOMPARE(state.size(), 44);
        QVERIFY(state.endsWith('='));
        QCOMPARE(QByteArray::fromBase64(state.toLatin1(), QByteArray::Base64UrlEncoding).size(), 32);
    }

    // The same redirect may be delivered more than once. Only the first delivery may start an
    // exchange; the repeats must cause neither a second request nor a failure callback.
    void redirectCompletesOnce()
    {
        SignIn<ApiVuroService> s;
        s.backend.answer("POST", "/id/vuro/oauth/token", 200, kTokenAnswer, "application/json");
        LogCollector logs;
        const QString state = s.startAndReadState();
        QUrlQuery back;
        back.addQueryItem("code", "C0DE-secret");
        // Encoded by hand because QUrlQuery expects items in encoded form; the trailing "=" of the
        // state becomes "%3D".
        back.addQueryItem("state", QString::fromLatin1(QUrl::toPercentEncoding(state)));
        const QString link = kScheme + "?" + back.toString(QUrl::FullyEncoded);

        s.links.feed(link);
        s.links.feed(link); // arrives while the first exchange runs
        QTRY_COMPARE(s.successes.size(), 1);
        s.links.feed(link); // after the sign-in completed
        // Gives a wrongly started second exchange time to reach the backend; the counts below
        // would otherwise be read too early to show it.
        QTest::qWait(200);
        QCOMPARE(s.backend.hits("/id/vuro/oauth/token"), 1);
        QCOMPARE(s.successes.size(), 1);
        QCOMPARE(s.failures, 0);
        QCOMPARE(s.successes[0].second, AuthToken("G-1", "AT-secret", 3599));
        // The fake clock has not been moved, so the sign-in time must equal its present time
        // exactly.
        QCOMPARE(s.successes[0].first, s.clock->nowDateTime());
        QCOMPARE(s.service->currentToken(), std::optional<AuthToken>(AuthToken("G-1", "AT-secret", 3599)));
        // The request body is form-encoded, so it can be read like a query.
        QCOMPARE(QUrlQuery(QString::fromUtf8(s.backend.lastRequest("/id/vuro/oauth/token").body))
                     .queryItemValue("code", QUrl::FullyDecoded),
                 QStringLiteral("C0DE-secret"));
        // Neither the code nor any token reaches the log.
        const QString text = logs.text();
        QVERIFY(!text.contains("C0DE-secret") && !text.contains("AT-secret") && !text.contains("RT-secret"));
        QVERIFY(
            logs.contains("INFO ApiVuroService - VURO token: gcid G-1, token type Bearer, scope s, expires in 3599 s"));
        // On success the metric carries the callback address instead of a status code. It is
        // polled because it can arrive after the success callback.
        QTRY_VERIFY(s.metricNames().contains("mivra_vuro_get_token=" + kScheme));
    }

    // Links with another scheme or host are ignored. Links to the callback address that have a
    // wrong state or no code count as failures, yet they leave the pending sign-in usable, so the
    // right link can still finish it.
    void redirectsThatDoNotComplete()
    {
        SignIn<ApiVuroService> s;
        s.backend.answer("POST", "/id/vuro/oauth/token", 200, kTokenAnswer, "application/json");
        LogCollector logs;
        const QString state = s.startAndReadState();

        // The first link has the right scheme but another host, the second the right host but
        // another scheme. Both carry the valid state, so only the address can be the reason for
        // ignoring them.
        s.links.feed("com.orvo.mivra://elsewhere?code=C&state=" + QUrl::toPercentEncoding(state));
        s.links.feed("https://callback/?code=C&state=" + QUrl::toPercentEncoding(state));
        QTest::qWait(100);
        QCOMPARE(s.failures, 0); // ignored without a word
        QVERIFY(logs.contains("FINE UrlLauncherController - Call Back data: onAppLink: com.orvo.mivra://elsewhere"));

        s.links.feed(kScheme + "?code=C&state=forged");
        QTRY_COMPARE(s.failures, 1);
        QVERIFY(logs.contains("WARNING ApiVuroService - Login's page State doesn't match."));
        // Without a code the failure is logged with a line of its own, different from the state
        // mismatch above.
        s.links.feed(kScheme + "?state=x");
        QTRY_COMPARE(s.failures, 2);
        QVERIFY(logs.contains("WARNING ApiVuroService - Error on refresh token."));
        QCOMPARE(s.backend.hits("/id/vuro/oauth/token"), 0);

        // Still listening: the right redirect completes the sign-in.
        s.links.feed(kScheme + "?code=C&state=" + QUrl::toPercentEncoding(state));
        QTRY_COMPARE(s.successes.size(), 1);
    }

    // The status of a refused exchange must show up in the log and as the metric value, and the
    // caller must get one failure callback.
    void failedExchangeIsLoggedAndRecorded()
    {
        SignIn<ApiVuroService> s;
        s.backend.answer("POST", "/id/vuro/oauth/token", 400, "invalid_grant");
        LogCollector logs;
        const QString state = s.startAndReadState();
        s.links.feed(kScheme + "?code=C&state=" + QUrl::toPercentEncoding(state));
        QTRY_COMPARE(s.failures, 1);
        QVERIFY(logs.contains("SEVERE ApiVuroService - Error on get token. HTTP code: 400 message: invalid_grant"));
        QTRY_VERIFY(s.metricNames().contains("mivra_vuro_get_token=400"));
    }

    // Client info is put together from two requests, one for the account and one for the business
    // partner; if either fails, the whole call fails.
    void clientInfo()
    {
        SignIn<ApiVuroService> s;
        const QString customers = "/id/vuro/protected/v4/" + Env::vuroClient() + "/" + Env::businessContext()
                                + "/customers/";
        s.backend.answer("GET", customers + "userAccounts", 200, R"([{"mail":"ana@example.com"}])", "application/json");
        // Answers are served in turn: the first request gets 503, the next one 200. If the service
        // repeated the request by itself, it would reach the second answer and the first call
        // would not throw.
        s.backend.answer("GET", customers + "businessPartners",
                         {{.status = 503, .body = "busy"},
                          {.status = 200, .body = R"([{"givenName":"Ana"}])", .contentType = "application/json"}});
        LogCollector logs;
        QVERIFY_THROWS_EXCEPTION(HttpException, await(s.service->getClientInfo("AT")));
        QVERIFY(logs.contains("SEVERE ApiVuroService - Error on get client info. HTTP code: 503 message: busy"));

        // Both endpoints answer with an array; the fields come from its one element.
        const UserInfo info = await(s.service->getClientInfo("AT"));
        QCOMPARE(info.userAccount.mail, QStringLiteral("ana@example.com"));
        QCOMPARE(info.businessPartner.givenName, QStringLiteral("Ana"));
    }

    void logoutPage()
    {
        SignIn<ApiVuroService> s;
        await(s.service->invalidateCookie(QLocale()));
        // Read without polling, as the page has been launched by the time the call above finishes.
        QCOMPARE(s.browser->launched.size(), 1);
        QCOMPARE(s.browser->launched[0].fragment(), "/logout?client=" + Env::vuroClient() + "&brand=orvo");
    }

    // Only the language decides: Chinese gives "zh" whatever the territory, and the other
    // languages here fall back to "en". The expected texts keep "%2F" because the value is already
    // encoded once before it enters the address.
    void regionalBusinessContext_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("context");
        QTest::newRow("Chinese") << QLocale(QLocale::Chinese, QLocale::China) << "MIVRA%2FCN-zh";
        QTest::newRow("Chinese, Hong Kong") << QLocale(QLocale::Chinese, QLocale::HongKong) << "MIVRA%2FCN-zh";
        QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates) << "MIVRA%2FCN-en";
        QTest::newRow("Hebrew") << QLocale(QLocale::Hebrew) << "MIVRA%2FCN-en";
    }

    void regionalBusinessContext()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, context);
        SignIn<ApiTeskService> s;
        s.start({}, {}, locale);
        QTRY_COMPARE(s.browser->launched.size(), 1);
        const QUrl page = s.browser->launched[0];
        QCOMPARE(page.path(), QStringLiteral("/user/login"));
        // The value is encoded a second time in the address, so "MIVRA%2FCN-zh" appears there as
        // "MIVRA%252FCN-zh". Decoding once, as the next check does, must give the single-encoded
        // form.
        QVERIFY(
            page.toString(QUrl::FullyEncoded).contains("vuroBusinessContext=" + QString(context).replace("%", "%25")));
        QCOMPARE(QUrlQuery(page).queryItemValue("vuroBusinessContext", QUrl::FullyDecoded), context);
        const QUrl back(s.backUrl());
        QCOMPARE(back.adjusted(QUrl::RemoveQuery).toString(), kScheme);
        const QString state = QUrlQuery(back).queryItemValue("state", QUrl::FullyDecoded);
        QCOMPARE(QByteArray::fromBase64(state.toLatin1(), QByteArray::Base64UrlEncoding).size(), 32);
        // For this service the state travels only inside the return address, not as a parameter of
        // the login page.
        QVERIFY(!QUrlQuery(page).hasQueryItem("state"));
    }

    // Both rows are served with HTTP status 200; success or failure is told by the JSON body
    // alone.
    void regionalExchange_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("succeeds");
        QTest::newRow("token") << QByteArray(
            R"({"msg":"ok","code":0,"error":false,"data":{"gcid":"G-CN","accessToken":"AT-cn"}})")
                               << true;
        QTest::newRow("error answer") << QByteArray(R"({"msg":"bad code","code":4001,"error":true,"data":null})")
                                      << false;
    }

    void regionalExchange()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, succeeds);
        SignIn<ApiTeskService> s;
        s.backend.answer("POST", "/tesk/api/v3/auth/accessToken", 200, answer, "application/json");
        LogCollector logs;
        // A link that arrives before sign-in starts must be dropped, not kept for later: the
        // request checked below has to carry T1.
        s.links.feed(kScheme + "?tesk_code=early"); // nobody is waiting yet
        s.start();
        QTRY_COMPARE(s.browser->launched.size(), 1);
        s.links.feed(s.backUrl() + "&tesk_code=T1");
        if (!succeeds) {
            QTRY_COMPARE(s.failures, 1);
            // The code in the log and in the metric is 4001 from the body, not the HTTP status,
            // which was 200.
            QVERIFY(logs.contains("SEVERE ApiTeskService - Error on get token. HTTP code: 4001 message: bad code"));
            QVERIFY(logs.text().contains("Error retrieving token from Tesk"));
            QTRY_VERIFY(s.metricNames().contains("mivra_vuro_get_token=4001"));
            return;
        }
        QTRY_COMPARE(s.successes.size(), 1);
        s.links.feed(s.backUrl() + "&tesk_code=T2"); // only once
        QTest::qWait(200);
        QCOMPARE(s.backend.hits("/tesk/api/v3/auth/accessToken"), 1);
        const auto request = s.backend.lastRequest("/tesk/api/v3/auth/accessToken");
        QCOMPARE(request.headers.value("appname"), QStringLiteral("MIVRA"));
        QCOMPARE(QJsonDocument::fromJson(request.body)["teskCode"].toString(), QStringLiteral("T1"));
        QCOMPARE(QJsonDocument::fromJson(request.body)["secret"].toString(), Env::teskSecret());
        // The answer names no lifetime, yet the token must get 3599 seconds.
        QCOMPARE(s.successes[0].second, AuthToken("G-CN", "AT-cn", 3599));
        QVERIFY(!logs.text().contains("AT-cn"));
    }

    // The last row differs from the others: a link with a foreign scheme is not treated as a
    // callback at all, so it is ignored instead of counted as a failure.
    void regionalRedirectMustCarryItsState_data()
    {
        QTest::addColumn<QString>("brand");
        QTest::addColumn<QString>("redirect"); // how the link back is made
        QTest::addColumn<bool>("exchanged");
        QTest::newRow("its own state") << "ORVO"
                                       << "back" << true;
        QTest::newRow("another brand's build, its own scheme") << "YEMO"
                                                               << "back" << true;
        QTest::newRow("forged state") << "ORVO"
                                      << "forged" << false;
        QTest::newRow("no state") << "ORVO"
                                  << "none" << false;
        QTest::newRow("state of an earlier sign-in") << "ORVO"
                                                     << "earlier" << false;
        QTest::newRow("first brand's scheme in another build") << "YEMO"
                                                               << "orvo" << false;
    }

    void regionalRedirectMustCarryItsState()
    {
        QFETCH(QString, brand);
        QFETCH(QString, redirect);
        QFETCH(bool, exchanged);
        SignIn<ApiTeskService> s(brand);
        s.backend.answer("POST", "/tesk/api/v3/auth/accessToken", 200,
                         R"({"msg":"ok","code":0,"error":false,"data":{"gcid":"G-CN","accessToken":"AT-cn"}})",
                         "application/json");
        LogCollector logs;
        s.start();
        QTRY_COMPARE(s.browser->launched.size(), 1);
        const QString first = s.backUrl();
        // Each brand has its own scheme, so the expected callback is computed from the brand under
        // test.
        const QString callback = Brand::forKey(brand).urlScheme + "://callback";
        QVERIFY(first.startsWith(callback + "?state="));
        QString link = first + "&tesk_code=T1";
        // A fresh value from the same generator has the right form, so only a comparison with the
        // pending state can reject it.
        if (redirect == "forged")
            link = callback + "?state=" + QUrl::toPercentEncoding(UrlLauncherController::createCryptoRandomString())
                 + "&tesk_code=T1";
        if (redirect == "none")
            link = callback + "?tesk_code=T1";
        // Swaps the scheme alone. Everything from "://" on, including the valid state, is kept, so
        // the scheme must be the reason for ignoring the link.
        if (redirect == "orvo")
            link = "com.orvo.mivra" + first.mid(first.indexOf("://")) + "&tesk_code=T1";
        // The second start puts a new state in place, while "link" still holds the first one,
        // which must no longer be accepted.
        if (redirect == "earlier") {
            s.start();
            QTRY_COMPARE(s.browser->launched.size(), 2);
            QVERIFY(s.backUrl() != first);
        }
        s.links.feed(link);
        if (exchanged) {
            QTRY_COMPARE(s.successes.size(), 1);
            QCOMPARE(s.backend.hits("/tesk/api/v3/auth/accessToken"), 1);
            QTRY_VERIFY(s.metricNames().contains("mivra_vuro_get_token=" + callback));
            return;
        }
        // The wrong-scheme link leaves no failure to wait for, so that row relies on the fixed
        // wait below.
        if (redirect != "orvo") {
            QTRY_COMPARE(s.failures, 1);
            QVERIFY(logs.contains("WARNING ApiTeskService - Login's page State doesn't match."));
        }
        QTest::qWait(100);
        QVERIFY(s.successes.isEmpty());
        QCOMPARE(s.backend.hits("/tesk/api/v3/auth/accessToken"), 0);
    }

    // Revoking at the regional service gives an empty result and a warning; the request list of
    // the whole backend must stay empty.
    void regionalRevokeMakesNoRequest()
    {
        SignIn<ApiTeskService> s;
        LogCollector logs;
        QCOMPARE(await(s.service->revokeToken("AT")), QString());
        QVERIFY(s.backend.requests().isEmpty());
        QVERIFY(logs.contains("WARNING ApiTeskService - No revoke Token in Tesk"));
    }

    void testSignInNeedsNoNetwork()
    {
        DevVuroService service;
        std::optional<AuthToken> token;
        // The success callback has run by the time this call finishes, so the token is read
        // straight away, without polling.
        await(service.startLoginProcess(
            {}, {}, QLocale(), [] {}, [&token](QDateTime, AuthToken t) { token = t; }));
        QCOMPARE(token->gcid(), QStringLiteral("testGcidRoW"));
        QCOMPARE(await(service.getClientInfo("x")).businessPartner.givenName, QStringLiteral("John"));
    }
};

// The class uses Q_OBJECT inside a .cpp file, so the generated .moc has to be included after it.
QTEST_MAIN(TestAuthService)
#include "test_auth_service.moc"
