/*
 * Checks the way from the sign-in button to the home page: loading the account's vehicles and
 * their updates, sorting failures into per-vehicle errors or one general loading error, and
 * surviving a failed or still pending sign-in. Scripted services stand in for the catalogue and
 * the sign-in; each test puts its fake into the ScreenContext before it builds the page, then
 * clicks and waits for the route or the status to change. Further tests cover the language window
 * and accessibility, and the last one runs the same path through the local build's own registry
 * and startup.
 */
#include "local_build.h"
#include "service/account_loader.h"
#include "exceptions/invalid_response_exception.h"
#include "exceptions/no_results_exception.h"
#include "exceptions/service_unavailable_exception.h"
#include "fake_proxy_channel.h"
#include "log_collector.h"
#include "main/startup.h"
#include "memory_credential_store.h"
#include "pages/home_page.h"
#include "pages/welcome_page.h"
#include "providers/xelo_provider.h"
#include "screen_context.h"
#include "screen_driver.h"
#include "test_certificates.h"

#include <QtTest>

using namespace ScreenDriver;

namespace {

// The VIN also serves as the model name, so one letter is enough to identify a vehicle in the
// tests.
Vehicle vehicle(const QString &vin)
{
    return Vehicle::fromJson(QJsonObject{{"vin", vin}, {"brand", "ORVO"}, {"modelName", vin}, {"imageUrl", ""}});
}

// Builds a complete answer with one package in which only the name varies; the file name follows
// from it, so "first" gives "first.zip". The name is how loadingLoop() tells which of two answers
// was kept.
FullUpdates updates(const QString &name)
{
    return FullUpdates::fromJson(QJsonObject{{"zun", QJsonObject{{"type", "ZUN"},
                                                                 {"value", "QUJD"},
                                                                 {"filePath", "/zun.bin"},
                                                                 {"inputMode", "USB"},
                                                                 {"an", "AN-1"},
                                                                 {"ui", "UI-1"}}},
                                             {"fullUpdates", QJsonArray{QJsonObject{{"name", name},
                                                                                    {"fileName", name + ".zip"},
                                                                                    {"url", "https://cdn/x"},
                                                                                    {"contentLength", 10},
                                                                                    {"checksum", "00"},
                                                                                    {"newer", true}}}},
                                             {"fileStorageType", "CDN"},
                                             {"headUnit", "KAMET_22"}});
}

// A catalogue that answers from a script: per VIN an answer or an error to throw.
class ScriptedIntegration : public IntegrationService
{
public:
    using Answer = std::function<FullUpdates()>;

    // Returns no session unless a test replaces it; the "no session" row of loadingErrors relies
    // on this default.
    std::function<std::optional<MivraSession>()> session = [] { return std::optional<MivraSession>(); };
    // Each request uses up one entry, so a VIN that is listed twice in the session needs two
    // answers.
    QHash<QString, QList<Answer>> answers; // taken in order per VIN
    QStringList asked;

    QCoro::Task<std::optional<MivraSession>> openSession(QString, QString hub, QString) override
    {
        // Goes into the same list as the VINs, so one comparison checks that the session was
        // opened first and only once.
        asked << "session " + hub;
        co_return session();
    }
    QCoro::Task<FullUpdates> getUpdatesByVin(QString, QString, QString, QString vin) override
    {
        // Recorded before the answer runs, so a VIN whose answer throws still appears in the list.
        asked << vin;
        // The scripted answer is called inside the coroutine, so what it throws reaches the caller
        // when it awaits the task. The list must not be empty: takeFirst() requires an element,
        // which means that a request the test did not script breaks the run.
        co_return answers[vin].takeFirst()();
    }
    QCoro::Task<> deleteSessionById(QString) override { co_return; }
    QCoro::Task<std::optional<MivraSession>> openEngineeringSession(QString, QString, QString,
                                                                    EngineeringSessionType) override
    {
        // The engineering calls are not part of these tests and give empty results without being
        // recorded.
        co_return std::nullopt;
    }
    QCoro::Task<FullUpdates> getEngineeringUpdatesByVin(QString, QString, QString) override { co_return {}; }
    QCoro::Task<FullUpdates> getEngineeringUpdatesByApplicationNumber(QString, QString) override { co_return {}; }
};

// Makes an answer that throws E. The message is passed on only if E can be built from a QString;
// for other types it is dropped.
template <class E>
ScriptedIntegration::Answer failing(const QString &message = {})
{
    // The return type has to be spelled out: the body only throws, so it would be deduced as void
    // and the lambda would not fit Answer.
    return [message]() -> FullUpdates {
        // Decided at compile time, so the branch that does not suit E is discarded and an
        // exception without a message constructor still compiles.
        if constexpr (std::is_constructible_v<E, QString>)
            throw E(message);
        else
            throw E();
    };
}

// A sign-in that fails at once, counting its starts.
class FailingAuth : public DevVuroService
{
public:
    // Reports the failure before the coroutine ends, so the caller must cope with its callback
    // running while it is still starting the sign-in.
    QCoro::Task<> startLoginProcess(std::optional<AuthToken>, std::optional<QDateTime>, QLocale,
                                    FailureCallback onFailure, SuccessCallback) override
    {
        ++starts;
        onFailure();
        co_return;
    }
    int starts = 0;
};

// A sign-in that answers when the test says so, counting its starts.
class PendingAuth : public DevVuroService
{
public:
    // The task finishes at once although the sign-in is still open. Only the stored callback can
    // complete it later, which lets a test rebuild the page in between.
    QCoro::Task<> startLoginProcess(std::optional<AuthToken>, std::optional<QDateTime>, QLocale, FailureCallback,
                                    SuccessCallback onSuccess) override
    {
        ++starts;
        succeed = std::move(onSuccess);
        co_return;
    }
    // Empty until a sign-in has started; tests poll it as a bool to learn that the page has got
    // that far.
    SuccessCallback succeed;
    int starts = 0;
};

} // namespace

using Step = std::function<void(ScriptedIntegration &)>;
// Lets addColumn() and QFETCH carry a Step as test data. The macro has to stand outside any
// namespace.
Q_DECLARE_METATYPE(Step)

class TestWelcomePage : public QObject
{
    Q_OBJECT

private slots:
    // Redirects the standard paths to test locations, so a run does not touch the user's own
    // settings and data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void loadingLoop()
    {
        ScreenContext screens;
        auto integration = std::make_shared<ScriptedIntegration>();
        // A is listed twice to show how a duplicate is handled; each of B to G fails in its own
        // way.
        integration->session = [] {
            return MivraSession("S1", {vehicle("A"), vehicle("A"), vehicle("B"), vehicle("C"), vehicle("D"),
                                       vehicle("E"), vehicle("F"), vehicle("G")});
        };
        // Both answers are fetched, but the first one must stay: the second is not allowed to
        // overwrite it.
        integration->answers["A"] = {[] { return updates("first"); }, [] { return updates("second"); }};
        // The text names both services, and the expected error is the ZUN one, so ZUN takes
        // precedence over QUARN. C names only QUARN, and D names neither and counts as an
        // unavailable service.
        integration->answers["B"] = {failing<InvalidResponseException>("QUARN said no after ZUN failed")};
        integration->answers["C"] = {failing<InvalidResponseException>("QUARN timeout")};
        integration->answers["D"] = {failing<InvalidResponseException>("gateway")};
        integration->answers["E"] = {failing<ServiceUnavailableException>()};
        // A vehicle without results is logged but gets no error entry. The general failure of G
        // leaves no entry either, and neither of them stops the loop.
        integration->answers["F"] = {failing<NoResultsException>()};
        integration->answers["G"] = {failing<AppException>("broken")};
        screens.integration = integration;
        LogCollector logs;

        WelcomePage page(screens.context());
        page.show();
        click(find(&page, "signInButton"));
        // The route changes only after the loop is through, so everything below can be checked
        // without further waiting.
        QVERIFY(waitFor([&] { return screens.routes == QStringList{"/homePage"}; }));

        // One request at a time, in list order, one session on the "MARKET" hub.
        QCOMPARE(integration->asked, (QStringList{"session MARKET", "A", "A", "B", "C", "D", "E", "F", "G"}));
        QCOMPARE(screens.updates.session->sessionId(), QStringLiteral("S1"));
        // Vehicles that failed must be missing from the map, not present with an empty entry.
        QCOMPARE(screens.updates.fullUpdatesByVin.keys(), QStringList{"A"});
        QCOMPARE(screens.updates.fullUpdatesByVin["A"].fullUpdates().first().name(), QStringLiteral("first"));
        const QHash<QString, QString> errors{{"B", "vehicleMessageErrorZUN"},
                                             {"C", "vehicleMessageErrorQUARN"},
                                             {"D", "vehicleMessageServiceUnavailable"},
                                             {"E", "vehicleMessageServiceUnavailable"}};
        // Compares the whole map, so an entry for F or G, or one left over for A, would fail here.
        QCOMPARE(screens.updates.vehicleErrors, errors);
        QVERIFY(!screens.views.loadingError);
        QCOMPARE(screens.updates.userInfo->businessPartner.givenName, QStringLiteral("John"));
        QVERIFY(screens.window.focused > 0);
        QVERIFY(logs.contains("WARNING WelcomePageBody - No updates found for VIN: F"));
        QVERIFY(logs.contains("WARNING WelcomePageBody - ZUN/QUARN External Service unavailable"));
        QVERIFY(logs.contains("WARNING WelcomePageBody - Invalid response from ZUN/QUARN external service."));
        // The sign-in is kept for the next start.
        QCOMPARE(await(screens.tallo->getAuthToken())->gcid(), DevVuroService::testGcid);
        QVERIFY(await(screens.tallo->getLastLogin()).has_value());
    }

    void loadingErrors_data()
    {
        QTest::addColumn<Step>("script");
        QTest::addColumn<bool>("loadingError");
        // A customer the service does not know is a normal outcome, not a loading error, whereas
        // any other failure to open the session sets the flag.
        QTest::newRow("unknown customer") << Step([](ScriptedIntegration &i) {
            i.session = []() -> std::optional<MivraSession> { throw NoResultsException(); };
        }) << false;
        QTest::newRow("no session") << Step([](ScriptedIntegration &) {}) << true;
        QTest::newRow("session fails otherwise") << Step([](ScriptedIntegration &i) {
            i.session = []() -> std::optional<MivraSession> { throw ServiceUnavailableException(); };
        }) << true;
        // A session with no vehicles is valid and must not be reported as an error.
        QTest::newRow("session without vehicles")
            << Step([](ScriptedIntegration &i) { i.session = [] { return MivraSession("S", {}); }; }) << false;
    }

    void loadingErrors()
    {
        QFETCH(Step, script);
        QFETCH(bool, loadingError);
        ScreenContext screens;
        // Starting from the opposite value also means that neither outcome can pass by the flag
        // simply being left alone.
        screens.views.loadingError = !loadingError; // a new sign-in clears the old value
        auto integration = std::make_shared<ScriptedIntegration>();
        script(*integration);
        screens.integration = integration;
        WelcomePage page(screens.context());
        page.show();
        click(find(&page, "signInButton"));
        // Waits for any route and compares afterwards, so a wrong one shows up at once instead of
        // as a timeout. The home page is reached in every row, including those with a loading
        // error.
        QVERIFY(waitFor([&] { return !screens.routes.isEmpty(); }));
        QCOMPARE(screens.routes, QStringList{"/homePage"});
        QCOMPARE(screens.views.loadingError, loadingError);
    }

    void failedSignInCanBeRetried()
    {
        ScreenContext screens;
        auto auth = std::make_shared<FailingAuth>();
        screens.auth = auth;
        WelcomePage page(screens.context());
        page.show();
        auto *status = find<QLabel>(&page, "statusLine");
        QVERIFY(!status->isVisible());
        click(find(&page, "signInButton"));
        QVERIFY(waitFor([&] { return page.body()->state().statusKey == "welcomeTryAgainLogin"; }));
        QVERIFY(status->isVisible());
        QCOMPARE(shownText(status), translate("welcomeTryAgainLogin"));
        QCOMPARE(page.body()->state().statusColor, screens.theme->colors().redTagText());
        click(find(&page, "signInButton"));
        // The second start proves that the button works again after a failure; the route list must
        // stay empty because neither attempt signed in.
        QVERIFY(waitFor([&] { return auth->starts == 2; }));
        QVERIFY(screens.routes.isEmpty());
    }

    // The page is built again in a new language while the browser sign-in is
    // pending: the new page shows it, and its completion still keeps the
    // token and leads to the home page.
    void languageChangeKeepsAPendingSignIn()
    {
        ScreenContext screens;
        auto auth = std::make_shared<PendingAuth>();
        screens.auth = auth;
        auto *page = new WelcomePage(screens.context());
        page->show();
        click(find(page, "signInButton"));
        // The page may be deleted only once the sign-in is really pending, which is when the
        // callback has been stored.
        QVERIFY(waitFor([&] { return bool(auth->succeed); }));
        screens.translations.setLanguage(QStringLiteral("de"));
        // A failing QVERIFY returns early from the test, so the guard is what restores English for
        // the tests that follow.
        auto restoreLanguage = qScopeGuard([&] { screens.translations.setLanguage(QStringLiteral("en")); });
        // Deleted before the new page exists, so the pending state cannot be handed from one page
        // to the other and has to live outside both.
        delete page;
        WelcomePage again(screens.context());
        again.show();
        auto *status = find<QLabel>(&again, "statusLine");
        QVERIFY(status->isVisible());
        QCOMPARE(shownText(status), translate("welcomeWaitingLogin"));

        // Calls the callback that was given out while the deleted page was showing; it must not
        // depend on that page.
        auth->succeed(QDateTime::currentDateTimeUtc(),
                      AuthToken(DevVuroService::testGcid, QStringLiteral("token"), 3599));
        QVERIFY(waitFor([&] { return screens.routes == QStringList{"/homePage"}; }));
        QCOMPARE(await(screens.tallo->getAuthToken())->gcid(), DevVuroService::testGcid);
        QVERIFY(screens.updates.session.has_value());
        // The new page took over the running sign-in and did not start a second one.
        QCOMPARE(auth->starts, 1);
    }

    void languageWindowClosesOnPressOutside_data()
    {
        QTest::addColumn<QPoint>("press");
        QTest::addColumn<bool>("closes");
        // The points are relative to the main window. At height 100 the presses at x = 700 and x =
        // 1012 lie on either side of the language window, and x = 800 lies within its width, so
        // there only the height decides: 54 is inside, 495 is below.
        QTest::newRow("right of the window") << QPoint(1012, 100) << true;
        QTest::newRow("left of the window") << QPoint(700, 100) << true;
        QTest::newRow("below the window") << QPoint(800, 495) << true;
        QTest::newRow("inside, above the first row") << QPoint(800, 54) << false;
    }

    void languageWindowClosesOnPressOutside()
    {
        QFETCH(QPoint, press);
        QFETCH(bool, closes);
        ScreenContext screens;
        MainWindow window("ORVO Download Manager");
        auto *page = new WelcomePage(screens.context());
        window.setPage(page);
        window.show();
        click(find(page, "languageButton"));
        QVERIFY(page->body()->state().languageOpen);
        QVERIFY(findVisible(page, "languageWindow"));
        pressAt(&window, press);
        // The state says whether the window is open, so it is negated to match the expected
        // "closes".
        QCOMPARE(!page->body()->state().languageOpen, closes);
    }

    void everyControlIsNamedAndReachable()
    {
        ScreenContext screens;
        MainWindow window("ORVO Download Manager");
        auto *page = new WelcomePage(screens.context());
        window.setPage(page);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const auto problems = accessibilityProblems(&window);
        // Prints each problem before the check fails, since the check itself would only say that
        // the list is not empty.
        for (const auto &[widget, problem] : problems)
            qWarning() << widget << problem;
        QVERIFY(problems.isEmpty());
        const QList<QWidget *> reached = tabOrder(&window);
        for (const char *name : {"helpButton", "settingsButton", "languageButton", "signInButton"})
            QVERIFY2(reached.contains(find(page, name)), name);
        // Asks the accessibility interface, as a screen reader does, because the visible button
        // need not carry this text itself.
        QCOMPARE(QAccessible::queryAccessibleInterface(find(page, "helpButton"))->text(QAccessible::Name),
                 translate("helpTitle"));
    }

    // The local build's real registry and pages: sign in, reach the home page.
    void localBuildSignsInToTheHomePage()
    {
        QTemporaryDir dir;
        MainWindow window("ORVO Download Manager");
        ServiceRegistry registry("local");
        const StartupOptions options = testStartupOptions(QStringLiteral("local"), dir.path());
        Startup startup(window, registry, options);
        QVERIFY(await(startup.run()));
        window.show();
        QCOMPARE(startup.app()->route(), QStringLiteral("/welcomePage"));
        QWidget *signIn = nullptr;
        // The lambda also stores the widget it finds, so the pointer is set once the wait
        // succeeds.
        QVERIFY(waitFor([&] { return (signIn = findVisible(&window, "signInButton")) != nullptr; }));
        click(signIn);
        QVERIFY(waitFor([&] { return startup.app()->route() == "/homePage"; }));
        QVERIFY(findVisible<HomePage>(&window, "homePage"));
        QVERIFY(startup.updates()->session);
        // The local data is not scripted here, so the checks ask only for minimums: several
        // vehicles, at least one with updates and at least one with an error, while the loading as
        // a whole counts as successful.
        QVERIFY(startup.updates()->session->vehicles().size() >= 2);
        QVERIFY(!startup.updates()->fullUpdatesByVin.isEmpty());
        QVERIFY(!startup.updates()->vehicleErrors.isEmpty());
        QVERIFY(!startup.views()->loadingError);
    }
};

QTEST_MAIN(TestWelcomePage)
#include "test_welcome_page.moc"
