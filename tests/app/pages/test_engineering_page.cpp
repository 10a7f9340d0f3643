/*
 * Drives the engineering page with simulated typing, clicks and keys, then checks the page's
 * state, the stores behind it, the requested routes, the recorded service calls and the log. The
 * page-level tests build an `Engineering` fixture, fill in its `ScriptedEngineering` with answers,
 * start a search and wait for a route or message, because searches are coroutines. Answers
 * therefore have to be in place before the search button is clicked. Two tests go deeper: one
 * sends the calls through the real registry to a loopback backend, the other runs the whole
 * start-up with the local account. Data-driven tests take their rows from the matching `_data`
 * slot.
 */
#include "config/cn_config.h"
#include "local_build.h"
#include "service/engineering_session_loader.h"
#include "controls/warning_widget.h"
#include "env/env.h"
#include "exceptions/invalid_response_exception.h"
#include "exceptions/no_results_exception.h"
#include "exceptions/service_unavailable_exception.h"
#include "fake_proxy_channel.h"
#include "injector/configure_dependencies.h"
#include "injector/update_dependencies.h"
#include "log_collector.h"
#include "main/main_window.h"
#include "main/startup.h"
#include "pages/engineering_page.h"
#include "providers/xelo_provider.h"
#include "screen_context.h"
#include "screen_driver.h"
#include "test_backend.h"
#include "test_certificates.h"
#include "utils/brand_text.h"
#include "views/vehicle_view.h"

#include <QCoro/QCoroTimer>
#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

using namespace ScreenDriver;

namespace {

// 36 characters in groups of 8-4-4-4-12, in lower case. The input rows derive their bad values
// from it, so a change of length or case here would change what those rows prove.
const QString exampleGcid = QStringLiteral("c320a469-4134-4c3d-9a8a-e929889ca7a9");

// The VIN doubles as the model name, so tests need to give just one string to tell vehicles apart.
Vehicle vehicle(const QString &vin)
{
    return Vehicle::fromJson(QJsonObject{{"vin", vin}, {"brand", "ORVO"}, {"modelName", vin}, {"imageUrl", ""}});
}

// Metadata in its JSON form, used as the body the loopback backend sends and as the input of
// `updates()`. The names are the one thing that varies; tests recognise an update by its name.
QJsonObject updatesJson(const QStringList &names)
{
    QJsonArray list;
    for (const QString &name : names)
        list.append(QJsonObject{{"name", name},
                                {"fileName", "f.zip"},
                                {"url", "https://cdn/f"},
                                {"contentLength", 10},
                                {"checksum", "00"},
                                {"newer", true}});
    return QJsonObject{{"zun", QJsonObject{{"type", "ZUN"},
                                           {"value", "QUJD"},
                                           {"inputMode", "USB"},
                                           {"an", "AN-1"},
                                           {"ui", "UI-1"}}},
                       {"fullUpdates", list},
                       {"fileStorageType", "CDN"},
                       {"headUnit", "KAMET_22"}};
}

// Goes through `fromJson`, so scripted answers are parsed objects like those read from a response
// body.
FullUpdates updates(const QStringList &names)
{
    return FullUpdates::fromJson(updatesJson(names));
}

// Keeps the stored order, so comparing the result with a list checks the sorting as well as the
// content.
QStringList namesOf(const FullUpdates &updates)
{
    QStringList names;
    for (const FullUpdate &update : updates.fullUpdates())
        names << update.name();
    return names;
}

// The engineering calls answered from a script, each call written down.
class ScriptedEngineering : public IntegrationService
{
public:
    using Answer = std::function<FullUpdates()>;

    // The default yields no session, which makes a search fail unless the test sets something
    // else. The function may also throw, to stand for a failed call.
    std::function<std::optional<MivraSession>()> session = [] { return std::optional<MivraSession>(); };
    // Zero skips the wait entirely; a positive value holds the session call open so that a test
    // can act while the search is running.
    std::chrono::milliseconds sessionDelay{0};
    // Needs an entry for each VIN the scripted session returns: a missing key gives an empty
    // `std::function`, and calling that throws `std::bad_function_call`.
    QHash<QString, Answer> byVin;      // the customer-id search, per VIN
    // Needs one entry per expected call, since each call removes the first one and `takeFirst()`
    // must not run on an empty list.
    QList<Answer> byApplicationNumber; // the application-number search, taken in turn
    // One line per engineering call, its arguments separated by blanks, for instance "an S2 0120".
    // The line is added before the answer is produced, so calls that fail are listed too.
    QStringList asked;

    QCoro::Task<std::optional<MivraSession>> openSession(QString, QString, QString) override
    {
        throw AppException("not an engineering call");
        // Not reached, but the `co_return` makes this function a coroutine. The exception above is
        // thereby kept in the task and appears when the task is awaited, not at the call itself.
        co_return std::nullopt;
    }
    QCoro::Task<FullUpdates> getUpdatesByVin(QString, QString, QString, QString) override
    {
        throw AppException("not an engineering call");
        co_return FullUpdates();
    }
    // Succeeds without adding to `asked`, so a deleted session does not disturb the comparisons of
    // the call list.
    QCoro::Task<> deleteSessionById(QString) override { co_return; }
    QCoro::Task<std::optional<MivraSession>> openEngineeringSession(QString customerId, QString engineeringUserId,
                                                                    QString region,
                                                                    EngineeringSessionType type) override
    {
        // Written before the delay, so a second search started during the wait would show up in
        // the list.
        asked << QStringList{"session", customerId, engineeringUserId, region, engineeringSessionTypeName(type)}.join(
            ' ');
        if (sessionDelay.count() > 0) {
            auto waiting = QCoro::sleepFor(sessionDelay);
            co_await std::move(waiting);
        }
        // Called after the delay; an exception thrown by the script passes through the task to
        // whoever awaits it.
        co_return session();
    }
    QCoro::Task<FullUpdates> getEngineeringUpdatesByVin(QString customerId, QString sessionId, QString vin) override
    {
        asked << QStringList{"vin", customerId, sessionId, vin}.join(' ');
        // The answer may return updates or throw, and its exception reaches the awaiting caller in
        // the same way as one from a real call would.
        co_return byVin.value(vin)();
    }
    QCoro::Task<FullUpdates> getEngineeringUpdatesByApplicationNumber(QString sessionId, QString an) override
    {
        asked << QStringList{"an", sessionId, an}.join(' ');
        // The arguments do not influence the answer: the first call gets the first entry, the
        // second call the second one.
        co_return byApplicationNumber.takeFirst()();
    }
};

// Makes an answer that throws `E` when it is called, not when it is made. If `E` cannot be built
// from a `QString`, the message is dropped.
template <class E>
ScriptedEngineering::Answer failing(const QString &message = {})
{
    return [message]() -> FullUpdates {
        // `if constexpr` is needed because `throw E(message)` would not compile for an exception
        // without such a constructor; an ordinary `if` would still compile both branches.
        if constexpr (std::is_constructible_v<E, QString>)
            throw E(message);
        else
            throw E();
    };
}

// The names are captured by value, so the answer stays valid after the argument is gone and can be
// called repeatedly.
ScriptedEngineering::Answer answering(const QStringList &names)
{
    return [names] { return updates(names); };
}

// The page in a window on a fresh context, its catalogue scripted.
struct Engineering
{
    // Declared before `window` and therefore destroyed after it, so the context's owner outlives
    // the window that shows the page.
    ScreenContext screens;
    std::shared_ptr<ScriptedEngineering> integration = std::make_shared<ScriptedEngineering>();
    MainWindow window{"ORVO Download Manager"};
    EngineeringPage *page;

    Engineering()
    {
        // Set before the page is built from the context, so the page starts with the scripted
        // service in place.
        screens.integration = integration;
        page = new EngineeringPage(screens.context());
        window.setPage(page);
        window.show();
    }
    EngineeringPageBody &body() { return *page->body(); }
    // Looks the field up by object name below the page, for example "gcidField".
    QLineEdit *field(const QString &name) { return find<QLineEdit>(page, name); }
    // Types into the customer-id ("gcid") or application-number ("an") field and searches.
    void search(const QString &kind, const QString &text)
    {
        // Any kind other than "gcid" means the application number. The prefix completes the object
        // names, as in "applicationNumberField" and "applicationNumberSearchButton".
        const QString prefix = kind == "gcid" ? "gcid" : "applicationNumber";
        // Adds to what the field already holds: after a search for "abc", typing "d" gives "abcd".
        // Tests that need a fresh value have to clear the field first.
        type(field(prefix + "Field"), text);
        click(find(page, prefix + "SearchButton"));
    }
    // Compares the whole message, so a format message does not pass for a failed search. The wait
    // is needed because the message is set once the search coroutine ends.
    bool waitForMessage(const QString &message)
    {
        return waitFor([&] { return body().state().errorMessage == message; });
    }
};

// The CN configuration of the tests: the loopback backend's CN paths.
class LoopbackCnConfig : public CNConfig
{
public:
    explicit LoopbackCnConfig(QString base) : _base(std::move(base)) {}
    // Replaces just the integration address; everything else comes from `CNConfig`.
    QString integrationBaseUrl() const override { return _base; }

private:
    QString _base;
};

using Script = std::function<void(ScriptedEngineering &)>;

// Start-up options of a staff build answering from the local account.
StartupOptions standInEngineeringBuild(const QTemporaryDir &dir)
{
    StartupOptions options = testStartupOptions(QStringLiteral("engineering"), dir.path());
    // Makes the registry supply `FileIntegrationService`, which the start-up test checks by a cast
    // after switching region.
    options.localStandIns = true;
    return options;
}

} // namespace

// Lets a `Script` travel in a `QVariant`, which `QTest::addColumn` and `QFETCH` require. The macro
// has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Script)

class TestEngineeringPage : public QObject
{
    Q_OBJECT

private slots:
    // Points `QStandardPaths` at separate test locations before the first test runs, so the user's
    // own files and settings are left alone.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void inputPatterns_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent"); // empty: refused with the format message
        QTest::newRow("example") << "gcid" << exampleGcid << exampleGcid;
        // Upper-case digits are accepted and sent on as typed, without conversion to lower case.
        QTest::newRow("example in upper case") << "gcid" << exampleGcid.toUpper() << exampleGcid.toUpper();
        QTest::newRow("35 characters") << "gcid" << exampleGcid.left(35) << "";
        // 35 good characters plus "g" give the right length, so the refusal comes from the digit
        // alone.
        QTest::newRow("not hexadecimal") << "gcid" << exampleGcid.left(35) + "g"
                                         << "";
        // Still 36 characters, but the first group has nine and the second three, so a check of
        // length and character set alone would let it through.
        QTest::newRow("hyphens misplaced") << "gcid"
                                           << "c320a4694-134-4c3d-9a8a-e929889ca7a9"
                                           << "";
        // 38 characters are typed and the field stops at 36, so the trailing "ff" is lost and the
        // search goes ahead with the valid id.
        QTest::newRow("typed beyond 36 characters") << "gcid" << exampleGcid + "ff" << exampleGcid;
        QTest::newRow("nothing typed") << "gcid"
                                       << ""
                                       << "";
        QTest::newRow("four digits") << "an"
                                     << "0120"
                                     << "0120";
        QTest::newRow("letters and digits") << "an"
                                            << "A1b2"
                                            << "A1b2";
        QTest::newRow("three characters") << "an"
                                          << "012"
                                          << "";
        // Has the required four characters, so it is the hyphen that gets it refused.
        QTest::newRow("with a hyphen") << "an"
                                       << "01-2"
                                       << "";
        // The field keeps the first four of six characters, which turns "012345" into the valid
        // "0123".
        QTest::newRow("typed beyond 4 characters") << "an"
                                                   << "012345"
                                                   << "0123";
    }

    void inputPatterns()
    {
        QFETCH(QString, kind);
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        Engineering e;
        e.search(kind, typed);
        const bool gcid = kind == "gcid";
        if (sent.isEmpty()) {
            // Read straight after the click, without waiting: the format is checked before the
            // search does anything asynchronous.
            QCOMPARE(e.body().state().errorMessage, gcid ? EngineeringPageBody::gcidFormatMessage
                                                         : EngineeringPageBody::applicationNumberFormatMessage);
            // A refused input must not reach the service at all, not even to open a session.
            QVERIFY(e.integration->asked.isEmpty());
        } else {
            // Accepted: the search runs (and fails here, for want of a session).
            QVERIFY(e.waitForMessage(gcid ? EngineeringPageBody::gcidErrorMessage
                                          : EngineeringPageBody::applicationNumberErrorMessage));
            const QString userId = e.body().state().engineeringUserId;
            // The customer search opens its session for the typed id. The number search has no
            // customer, so the engineering user's id fills both places; the number itself is not
            // part of the session call and would follow in the updates call.
            QCOMPARE(e.integration->asked, QStringList{gcid ? "session " + sent + " " + userId + " EMEA GCID"
                                                            : "session " + userId + " " + userId + " EMEA AN"});
            // The state holds the input after the length limit, so the over-long rows compare with
            // the shortened text.
            QCOMPARE(gcid ? e.body().state().gcidInput : e.body().state().applicationNumberInput, sent);
        }
        auto *line = find<QLabel>(e.page, "errorLine");
        // Both branches end with a message on display, so these checks cover format errors and
        // failed searches alike.
        QVERIFY(line->isVisible());
        QCOMPARE(line->text(), e.body().state().errorMessage);
        QCOMPARE(line->styleSheet(), "color: " + e.screens.theme->colors().errorIconAndText().name() + ";");
    }

    // The page as it starts: three steps, a stand-in user, nothing else touched.
    void pageStart()
    {
        Engineering e;
        QCOMPARE(e.screens.stepper.totalSteps(), 3);
        const QString userId = e.body().state().engineeringUserId;
        // "eng-" followed by a random UUID: the "4" opening the third group is the version, and 8,
        // 9, a or b opening the fourth is the variant.
        static const QRegularExpression uuid4(
            "^eng-[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
        QVERIFY2(uuid4.match(userId).hasMatch(), qPrintable(userId));
        // Building the page already puts the generated user into the shared updates store, before
        // any search.
        QCOMPARE(e.screens.updates.userInfo,
                 (UserInfo{BusinessPartner{userId, "MIVRA", "Engineering", ""}, UserAccount{}}));
        QVERIFY(!find(e.page, "errorLine")->isVisible());
        QCOMPARE(find<QComboBox>(e.page, "regionSelector")->currentText(), QStringLiteral("EMEA"));
        QVERIFY(e.screens.regions.isEmpty()); // no switch until a region is chosen
        // A second page on the same context generates its own id, so the id is not kept in the
        // context.
        EngineeringPage another(e.screens.context());
        QVERIFY(another.body()->state().engineeringUserId != userId);
    }

    void typingAndClearing()
    {
        Engineering e;
        // Three characters are refused, which leaves a message on display for the next keystroke
        // to remove.
        e.search("gcid", "abc");
        QCOMPARE(e.body().state().errorMessage, EngineeringPageBody::gcidFormatMessage);
        type(e.field("gcidField"), "d");
        QCOMPARE(e.body().state().gcidInput, QStringLiteral("abcd"));
        QVERIFY(e.body().state().errorMessage.isEmpty());
        QVERIFY(!find(e.page, "errorLine")->isVisible());
        // The button has to empty both the widget and the state; a value left in the state could
        // still be searched for while the field looks blank.
        click(find(e.page, "gcidFieldClear"));
        QVERIFY(e.field("gcidField")->text().isEmpty());
        QVERIFY(e.body().state().gcidInput.isEmpty());
        type(e.field("applicationNumberField"), "12");
        click(find(e.page, "applicationNumberFieldClear"));
        QVERIFY(e.body().state().applicationNumberInput.isEmpty());
        QVERIFY(e.field("applicationNumberField")->text().isEmpty());
    }

    // Each vehicle's failure becomes its message; the page hands over to the home page.
    void customerSearch()
    {
        Engineering e;
        // Moves off the first step, so that finding step 0 at the end proves a reset and not just
        // an untouched stepper.
        e.screens.stepper.next();
        auto &i = *e.integration;
        // A is listed twice to show what happens to a repeated VIN; B to G each fail in a
        // different way.
        i.session = [] {
            return MivraSession("S1", {vehicle("A"), vehicle("A"), vehicle("B"), vehicle("C"), vehicle("D"),
                                       vehicle("E"), vehicle("F"), vehicle("G")});
        };
        int asksForA = 0;
        // The two answers for A differ, so the store reveals which was kept. The first ask gives
        // "first 2020-1", the second "second 2020-2", and the first is expected to stay.
        i.byVin["A"] = [&asksForA] { return updates({++asksForA == 1 ? "first 2020-1" : "second 2020-2"}); };
        // For this exception type the message text decides the result: "ZUN" and "QUARN" select
        // their own keys, and "gateway", containing neither, falls back to the general unavailable
        // key.
        i.byVin["B"] = failing<InvalidResponseException>("ZUN said no");
        i.byVin["C"] = failing<InvalidResponseException>("QUARN timeout");
        i.byVin["D"] = failing<InvalidResponseException>("gateway");
        i.byVin["E"] = failing<ServiceUnavailableException>();
        // F and G leave a log line but no entry in `vehicleErrors`, unlike the failures of B to E.
        i.byVin["F"] = failing<NoResultsException>();
        i.byVin["G"] = failing<AppException>("broken");
        LogCollector logs;
        e.search("gcid", exampleGcid);
        QVERIFY(waitFor([&] { return e.screens.routes == QStringList{"/homePage"}; }));

        const QString userId = e.body().state().engineeringUserId;
        // The vehicles are asked in session order, the repeated A included, and a failure does not
        // keep the later ones from being asked.
        QStringList asked{"session " + exampleGcid + " " + userId + " EMEA GCID"};
        for (const QString vin : {"A", "A", "B", "C", "D", "E", "F", "G"})
            asked << "vin " + exampleGcid + " S1 " + vin;
        QCOMPARE(i.asked, asked);
        QCOMPARE(e.screens.updates.session->sessionId(), QStringLiteral("S1"));
        // Vehicles that failed get no entry at all, not an empty list.
        QCOMPARE(e.screens.updates.fullUpdatesByVin.keys(), QStringList{"A"});
        QCOMPARE(namesOf(e.screens.updates.fullUpdatesByVin["A"]), QStringList{"first 2020-1"});
        // A 503 leaves the translated text itself; the other failures their keys.
        const QHash<QString, QString> errors{{"B", "vehicleMessageErrorZUN"},
                                             {"C", "vehicleMessageErrorQUARN"},
                                             {"D", "vehicleMessageServiceUnavailable"},
                                             {"E", translate("vehicleMessageServiceUnavailable",
                                                             {{"brandService", getBrandService()}})}};
        QCOMPARE(e.screens.updates.vehicleErrors, errors);
        QVERIFY(logs.contains("WARNING EngineeringPageBody - No updates found for VIN: F"));
        QVERIFY(logs.contains("WARNING EngineeringPageBody - ZUN/QUARN External Service unavailable"));
        QVERIFY(logs.contains("WARNING EngineeringPageBody - Invalid response from ZUN/QUARN external service."));
        QVERIFY(logs.contains("WARNING EngineeringPageBody - broken"));
        // The customer workflow has four steps again, from the first.
        QCOMPARE(e.screens.stepper.totalSteps(), 4);
        QCOMPARE(e.screens.stepper.currentStep(), 0);
        // The handover asks for the window's focus exactly once, although several vehicles were
        // loaded.
        QCOMPARE(e.screens.window.focused, 1);
    }

    void applicationNumberOrdering_data()
    {
        QTest::addColumn<QStringList>("first");    // the first vehicle's names as received
        QTest::addColumn<QStringList>("expected"); // as stored; empty: every list as received
        // The two numbers in the last word are compared as numbers: 2023-12 comes before 2023-3
        // because 12 is greater than 3, whereas a text comparison would reverse them.
        QTest::newRow("newest first") << QStringList{"Map EU 2023-3", "Map EU 2024-1", "Map EU 2023-12"}
                                      << QStringList{"Map EU 2024-1", "Map EU 2023-12", "Map EU 2023-3"};
        // 2024-1 and 2024-01 give the same key, so A stays ahead of C as received; this needs a
        // stable sort.
        QTest::newRow("equal keys keep their order")
            << QStringList{"A 2024-1", "B 2023-1", "C 2024-01"} << QStringList{"A 2024-1", "C 2024-01", "B 2023-1"};
        // Blanks are ignored when finding the last word, but the names are stored with their
        // blanks unchanged.
        QTest::newRow("blanks around the last word")
            << QStringList{"Map 2023-3 ", " Map  2023-4"} << QStringList{" Map  2023-4", "Map 2023-3 "};
        // One name without a year and number stops the sorting, so 2024-1 stays last here.
        QTest::newRow("a name without the form")
            << QStringList{"Map 2023-3", "Map EUROPE", "Map 2024-1"} << QStringList{};
        QTest::newRow("three numbers") << QStringList{"Map 2023-3", "Map 2024-1-2"} << QStringList{};
        QTest::newRow("second number missing") << QStringList{"Map 2023-3", "Map 2024-"} << QStringList{};
        // Needs a row of its own because common integer parsers accept a leading plus sign; only
        // plain digits count as a number here.
        QTest::newRow("signed number") << QStringList{"Map 2023-3", "Map 2024-+1"} << QStringList{};
        QTest::newRow("empty name") << QStringList{"Map 2023-3", ""} << QStringList{};
    }

    // The application number's updates, newest first in every list, or every
    // list as received when one name cannot be ordered.
    void applicationNumberOrdering()
    {
        QFETCH(QStringList, first);
        QFETCH(QStringList, expected);
        Engineering e;
        auto &i = *e.integration;
        // Two vehicles, so the number's updates are fetched twice and each fetch takes one entry
        // from the queue.
        i.session = [] { return MivraSession("S2", {vehicle("V1"), vehicle("V2")}); };
        // Received oldest first, so its stored order shows whether this list was sorted. It could
        // be ordered by itself, yet has to stay as it is when the first list cannot.
        const QStringList second{"Map 2022-1", "Map 2022-2"};
        i.byApplicationNumber = {answering(first), answering(second)};
        LogCollector logs;
        e.search("an", "0120");
        QVERIFY(waitFor([&] { return e.screens.routes == QStringList{"/engineeringHomePage"}; }));

        const QString userId = e.body().state().engineeringUserId;
        // The call carries the session and the number but no VIN, hence two identical lines for
        // two vehicles.
        QCOMPARE(i.asked, (QStringList{"session " + userId + " " + userId + " EMEA AN", "an S2 0120", "an S2 0120"}));
        const auto &stored = e.screens.updates.fullUpdatesByVin;
        QCOMPARE(namesOf(stored["V1"]), expected.isEmpty() ? first : expected);
        QCOMPARE(namesOf(stored["V2"]), expected.isEmpty() ? second : (QStringList{"Map 2022-2", "Map 2022-1"}));
        // The warning must appear exactly in the rows where the order is left as received.
        QCOMPARE(logs.contains("WARNING EngineeringPageBody - Error sorting full updates"), expected.isEmpty());
        QVERIFY(e.screens.updates.vehicleErrors.isEmpty());
        QCOMPARE(e.screens.updates.session->sessionId(), QStringLiteral("S2"));
        QCOMPARE(e.screens.stepper.totalSteps(), 3);
        QCOMPARE(e.screens.window.focused, 1);
    }

    void failedSearch_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<Script>("script");
        QTest::addColumn<QString>("logLine"); // empty: none asked for
        // Changes nothing, so the default answer applies: the call succeeds but brings no session.
        const Script noSession = [](ScriptedEngineering &) {};
        const Script unknown = [](ScriptedEngineering &i) {
            i.session = []() -> std::optional<MivraSession> { throw NoResultsException(); };
        };
        // Builds a script whose session succeeds with one vehicle, so the outcome rests on the
        // updates answer alone. The answer is captured by value because the rows are run after
        // this function has returned.
        const auto anAnswer = [](ScriptedEngineering::Answer answer) {
            return Script([answer](ScriptedEngineering &i) {
                i.session = [] { return MivraSession("S3", {vehicle("V1")}); };
                i.byApplicationNumber = {answer};
            });
        };
        QTest::newRow("customer unknown") << "gcid" << unknown << "";
        QTest::newRow("customer: no session") << "gcid" << noSession << "";
        QTest::newRow("number unknown") << "an" << unknown << "";
        QTest::newRow("number: no session") << "an" << noSession << "";
        QTest::newRow("number without updates") << "an" << anAnswer(failing<NoResultsException>())
                                                << "WARNING EngineeringPageBody - No updates found for AN: 0120";
        // A successful answer without updates is treated like `NoResultsException`: same message,
        // same log line.
        QTest::newRow("number with an empty list")
            << "an" << anAnswer(answering({})) << "WARNING EngineeringPageBody - No updates found for AN: 0120";
        // With an empty log line the test skips the log check; the row does not claim that nothing
        // is logged.
        QTest::newRow("number's updates unavailable") << "an" << anAnswer(failing<ServiceUnavailableException>()) << "";
        QTest::newRow("number's updates fail otherwise")
            << "an" << anAnswer(failing<AppException>("broken")) << "WARNING EngineeringPageBody - broken";
    }

    // A failed search empties the stores and leaves the page ready for the next.
    void failedSearch()
    {
        QFETCH(QString, kind);
        QFETCH(Script, script);
        QFETCH(QString, logLine);
        Engineering e;
        // Fills the stores first, so that finding them empty afterwards proves the failed search
        // cleared them.
        e.screens.loadLocalAccount(); // left over from before
        script(*e.integration);
        LogCollector logs;
        const QString typed = kind == "gcid" ? exampleGcid : "0120";
        e.search(kind, typed);
        QVERIFY(e.waitForMessage(kind == "gcid" ? EngineeringPageBody::gcidErrorMessage
                                                : EngineeringPageBody::applicationNumberErrorMessage));
        QVERIFY(find(e.page, "errorLine")->isVisible());
        QVERIFY(!e.screens.updates.session);
        QVERIFY(e.screens.updates.fullUpdatesByVin.isEmpty());
        QVERIFY(e.screens.updates.vehicleErrors.isEmpty());
        // A failed search must neither leave the page nor ask for the window's focus.
        QVERIFY(e.screens.routes.isEmpty());
        QCOMPARE(e.screens.window.focused, 0);
        if (!logLine.isEmpty())
            QVERIFY2(logs.contains(logLine), qPrintable(logs.lines().join('\n')));

        // The next search runs and succeeds.
        e.integration->session = [] { return MivraSession("S4", {vehicle("V1")}); };
        // Both sources are filled so that the same steps serve either kind; the one not searched
        // for stays unused.
        e.integration->byVin["V1"] = answering({"Map 2024-1"});
        e.integration->byApplicationNumber = {answering({"Map 2024-1"})};
        // Nothing is typed again: the failed search has left the input in its field, and one click
        // is enough to repeat it.
        click(find(e.page, kind == "gcid" ? "gcidSearchButton" : "applicationNumberSearchButton"));
        QVERIFY(waitFor([&] { return !e.screens.routes.isEmpty(); }));
        QCOMPARE(e.screens.routes, QStringList{kind == "gcid" ? "/homePage" : "/engineeringHomePage"});
        QCOMPARE(e.screens.updates.session->sessionId(), QStringLiteral("S4"));
    }

    // Presses while a search runs start nothing more.
    void oneSearchAtATime()
    {
        Engineering e;
        e.integration->session = [] { return MivraSession("S5", {vehicle("V1")}); };
        // Keeps the first search inside its session call while the next two clicks arrive.
        e.integration->sessionDelay = std::chrono::milliseconds(200);
        e.integration->byVin["V1"] = answering({"Map 2024-1"});
        // A valid number is entered beforehand. With an empty field the later click would be
        // refused for its format, and the test would pass without showing that the running search
        // blocks it.
        type(e.field("applicationNumberField"), "0120");
        e.search("gcid", exampleGcid);
        click(find(e.page, "gcidSearchButton"));
        click(find(e.page, "applicationNumberSearchButton"));
        QVERIFY(waitFor([&] { return !e.screens.routes.isEmpty(); }));
        // Longer than the 200 ms delay, so an extra search would have time to add its route before
        // the check.
        QTest::qWait(300);
        QCOMPARE(e.screens.routes, QStringList{"/homePage"});
        // Counts the lines containing "session"; the "vin" line of the same search does not match,
        // so one search gives exactly 1.
        QCOMPARE(e.integration->asked.filter("session").size(), 1);
    }

    // The selector switches at once; the searches name the chosen region; a
    // page made again (after a language change) shows it still.
    void regionChoice()
    {
        Engineering e;
        auto *selector = find<QComboBox>(e.page, "regionSelector");
        QCOMPARE(selector->count(), 3);
        // Joining the three texts checks content and order in one comparison: EMEA, CN, KR.
        QCOMPARE(selector->itemText(0) + selector->itemText(1) + selector->itemText(2), QStringLiteral("EMEACNKR"));
        // The key press is meant for the selector, so it takes the focus first. Each Down then
        // moves one entry on and reports the new region without further confirmation.
        selector->setFocus();
        key(selector, Qt::Key_Down);
        QCOMPARE(e.screens.regions, QStringList{"CN"});
        key(selector, Qt::Key_Down);
        QCOMPARE(e.screens.regions, (QStringList{"CN", "KR"}));
        QCOMPARE(e.body().state().selectedRegion, QStringLiteral("KR"));
        // No session is scripted, so the search fails, but the session call has been recorded by
        // then and carries the region.
        e.search("an", "0120");
        QVERIFY(e.waitForMessage(EngineeringPageBody::applicationNumberErrorMessage));
        QVERIFY(e.integration->asked.first().endsWith(" KR AN"));

        // Built from the same context while the first page still exists; the choice must therefore
        // be held outside the page.
        EngineeringPage again(e.screens.context());
        QCOMPARE(again.body()->state().selectedRegion, QStringLiteral("KR"));
        QCOMPARE(find<QComboBox>(&again, "regionSelector")->currentText(), QStringLiteral("KR"));
    }

    // The real registry after choosing CN: the engineering calls go to the CN
    // address; a vehicle answering 503 still leads to the home page, its card
    // showing the message.
    void cnSearchReachesTheCnBackend()
    {
        TestBackend backend;
        const QString base = backend.url("/integration-cn").toString();
        QTemporaryDir dir;
        ServiceRegistry registry("engineering");
        // Awaited to the end, so the real registrations exist before one of them is replaced
        // below.
        await(configureDependencies(registry, {std::make_shared<BoxStore>(std::make_shared<MemoryCredentialStore>()),
                                               AppPaths(dir.path()),
                                               std::make_shared<XeloProvider>(TestCertificates::get().trustedRoot,
                                                                              std::make_shared<FakeProxyChannel>())}));
        // Takes out the configuration just registered, so the factory that follows supplies the
        // loopback address when the CN services are built.
        registry.unregister<CNConfig>();
        registry.registerFactory<CNConfig>(
            [base](ServiceRegistry &) { return std::make_shared<LoopbackCnConfig>(base); });

        const QJsonObject session{{"sessionId", "CN-1"},
                                  {"vehicles",
                                   QJsonArray{QJsonObject{{"vin", "V1"}, {"brand", "ORVO"}, {"modelName", "One"}},
                                              QJsonObject{{"vin", "V2"}, {"brand", "ORVO"}, {"modelName", "Two"}}}}};
        backend.answer("POST", "/integration-cn/engineering/session/" + exampleGcid, 200,
                       QJsonDocument(session).toJson(), "application/json");
        // The vehicles are asked in session order: V1 answers, V2 is unavailable.
        backend.answer("POST", "/integration-cn/engineering/downloadmetadata/",
                       {TestBackend::Answer{200, QJsonDocument(updatesJson({"Map 2024-1"})).toJson(),
                                            "application/json"},
                        TestBackend::Answer{503, "down"}});

        ScreenContext screens;
        // Connects the page's region choice to the real switch, so the key press below changes
        // what the registry provides.
        screens.onRegion = [&registry](const QString &region) { switchEngineeringRegion(registry, region, false); };
        AppContext context = screens.context();
        // Asks the registry at the time of use. A service fetched here once would still be the one
        // from before the switch to CN.
        context.integrationService = [&registry] { return registry.get<IntegrationService>(); };
        MainWindow window("ORVO Download Manager");
        auto *page = new EngineeringPage(context);
        window.setPage(page);
        window.show();
        auto *selector = find<QComboBox>(page, "regionSelector");
        selector->setFocus();
        // One step down from EMEA selects CN, and this has to happen before the search so that the
        // session call goes to the CN address.
        key(selector, Qt::Key_Down);
        QCOMPARE(page->body()->state().selectedRegion, QStringLiteral("CN"));
        type(find(page, "gcidField"), exampleGcid);
        click(find(page, "gcidSearchButton"));
        QVERIFY(waitFor([&] { return !screens.routes.isEmpty(); }));
        QCOMPARE(screens.routes, QStringList{"/homePage"});

        const auto opened = backend.lastRequest("/integration-cn/engineering/session/" + exampleGcid);
        // The query names the region as "hub", and the user id and session type travel beside it;
        // the customer id is part of the path.
        QCOMPARE(opened.query.value("hub"), QStringLiteral("CN"));
        QCOMPARE(opened.query.value("engGcid"), page->body()->state().engineeringUserId);
        QCOMPARE(opened.query.value("engineeringSessionType"), QStringLiteral("GCID"));
        QCOMPARE(opened.headers.value("authorization"), Env::integrationEngineeringAuthHeader());
        // Both vehicles use the same path, so the VIN is read from each request body to show who
        // was asked and in which order.
        QStringList asked;
        for (const auto &request : backend.requests())
            if (request.path == "/integration-cn/engineering/downloadmetadata/")
                asked << QJsonDocument::fromJson(request.body).object().value("vin").toString();
        QCOMPARE(asked, (QStringList{"V1", "V2"}));
        QCOMPARE(screens.updates.fullUpdatesByVin.keys(), QStringList{"V1"});
        const QString message = translate("vehicleMessageServiceUnavailable", {{"brandService", getBrandService()}});
        QCOMPARE(screens.updates.vehicleErrors, (QHash<QString, QString>{{"V2", message}}));

        // Built after the search from the same context, so the cards show what the search left in
        // the stores.
        VehicleView vehicles(screens.context());
        // Cards are numbered from zero, so 1 is V2, the vehicle that was answered with 503.
        auto *warning = find(&vehicles, "mivraVehicleCard_1")->findChild<WarningWidget *>("vehicleWarning");
        // Checked before the text is read, since `findChild` returns null when the card has no
        // warning.
        QVERIFY(warning);
        QCOMPARE(warning->text(), message);
    }

    void appBarPanels()
    {
        Engineering e;
        click(find(e.page, "helpButton"));
        QVERIFY(e.body().state().helpOpen);
        // Either sign will do: the help panel is visible, or the form has given way to it.
        QVERIFY(findVisible(e.page, "helpPanel") || !find(e.page, "engineeringForm")->isVisible());
        click(find(e.page, "helpButton")); // sets, does not toggle
        QVERIFY(e.body().state().helpOpen);
        // Opening the settings closes the help, so the two panels are not open together.
        click(find(e.page, "settingsButton"));
        QVERIFY(e.body().state().settingsOpen);
        QVERIFY(!e.body().state().helpOpen);
        QVERIFY(!find(e.page, "engineeringForm")->isVisible());
        // Closing the panels through the frame has to update the body's state and bring the form
        // back.
        e.body().frame()->closePanels();
        QVERIFY(!e.body().state().settingsOpen);
        QVERIFY(find(e.page, "engineeringForm")->isVisible());
    }

    void languageWindowClosesOnPressOutside_data()
    {
        QTest::addColumn<QPoint>("press");
        QTest::addColumn<bool>("closes");
        // The positions are window coordinates and depend on the layout: the same press must fall
        // outside or inside the language window, so a change in its place or size means adjusting
        // these rows.
        QTest::newRow("left of the window") << QPoint(700, 100) << true;
        QTest::newRow("below the window") << QPoint(800, 495) << true;
        QTest::newRow("inside, above the first row") << QPoint(800, 54) << false;
    }

    void languageWindowClosesOnPressOutside()
    {
        QFETCH(QPoint, press);
        QFETCH(bool, closes);
        Engineering e;
        click(find(e.page, "languageButton"));
        QVERIFY(e.body().state().languageOpen);
        QVERIFY(findVisible(e.page, "languageWindow"));
        click(find(e.page, "languageButton")); // ignored while open
        QVERIFY(e.body().state().languageOpen);
        pressAt(&e.window, press);
        // `closes` is the opposite of the open state: a press at (800, 54) expects the window
        // still open, one at (700, 100) expects it shut.
        QCOMPARE(!e.body().state().languageOpen, closes);
    }

    void everyControlIsNamedAndReachable()
    {
        Engineering e;
        // Tab order and accessibility are examined once the window is really on screen, as hidden
        // widgets would distort the result.
        QVERIFY(QTest::qWaitForWindowExposed(&e.window));
        const auto problems = accessibilityProblems(&e.window);
        // Printed before the check below ends the test, so the log names each widget and its
        // problem.
        for (const auto &[widget, problem] : problems)
            qWarning() << widget << problem;
        QVERIFY(problems.isEmpty());
        const QList<QWidget *> reached = tabOrder(&e.window);
        for (const char *name : {"helpButton", "settingsButton", "languageButton", "regionSelector", "gcidField",
                                 "gcidFieldClear", "gcidSearchButton", "applicationNumberField",
                                 "applicationNumberFieldClear", "applicationNumberSearchButton"})
            QVERIFY2(reached.contains(find(e.page, name)), name);
        // Read through the accessibility interface, as a screen reader would. The name includes
        // the field's own, which tells this clear button from the other one.
        QCOMPARE(QAccessible::queryAccessibleInterface(find(e.page, "gcidFieldClear"))->text(QAccessible::Name),
                 translate("accessibilityClearField", {{"field", "GCID"}}));
        // (Linux screen readers name a drop-down list by its value and read this as its label.)
        QCOMPARE(find(e.page, "regionSelector")->accessibleName(), translate("accessibilityRegion"));
    }

    // The staff build made with the committed values: it starts on this page
    // and both searches find the local account, in any region.
    void standInBuildSearches_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("route"); // empty: not found
        // Typed in upper case and still expected to be found, so the lookup must not depend on the
        // case of the id.
        QTest::newRow("customer id") << "gcid" << FileIntegrationService::engineeringGcid.toUpper() << "/homePage";
        QTest::newRow("application number")
            << "an" << FileIntegrationService::engineeringApplicationNumber << "/engineeringHomePage";
        // Passes the format check but does not belong to the local account, so the refusal comes
        // from the search.
        QTest::newRow("another customer id") << "gcid" << exampleGcid << "";
        QTest::newRow("another application number") << "an"
                                                    << "0120"
                                                    << "";
    }

    void standInBuildSearches()
    {
        QFETCH(QString, kind);
        QFETCH(QString, typed);
        QFETCH(QString, route);
        QTemporaryDir dir;
        MainWindow window("ORVO Download Manager");
        ServiceRegistry registry("engineering");
        Startup startup(window, registry, standInEngineeringBuild(dir));
        // Start-up has to finish before the route is read, and a failed start ends the test here.
        QVERIFY(await(startup.run()));
        window.show();
        QCOMPARE(startup.app()->route(), QStringLiteral("/engineeringPage"));
        EngineeringPage *page = nullptr;
        // The predicate also stores the page it finds, so `page` is set once the wait succeeds.
        QVERIFY(waitFor([&] { return (page = findVisible<EngineeringPage>(&window, "engineeringPage")) != nullptr; }));
        // The stand-ins stay after a region switch.
        auto *selector = find<QComboBox>(page, "regionSelector");
        selector->setFocus();
        key(selector, Qt::Key_Down);
        QVERIFY(std::dynamic_pointer_cast<FileIntegrationService>(registry.get<IntegrationService>()));
        const QString prefix = kind == "gcid" ? "gcid" : "applicationNumber";
        type(find(page, prefix + "Field"), typed);
        click(find(page, prefix + "SearchButton"));
        if (route.isEmpty()) {
            QVERIFY(waitFor([&] { return !page->body()->state().errorMessage.isEmpty(); }));
            // Just the common beginning is compared, because the two kinds of search have
            // different messages.
            QVERIFY(page->body()->state().errorMessage.startsWith("Error retrieving information"));
            return;
        }
        QVERIFY(waitFor([&] { return startup.app()->route() == route; }));
        const MivraUpdatesController &updates = *startup.updates();
        if (kind == "gcid") {
            // The customer route keeps vehicles whose updates failed in the session: three of the
            // eight carry an error, and the workflow has four steps.
            QCOMPARE(updates.session->vehicles().size(), 8);
            QCOMPARE(updates.vehicleErrors.size(), 3);
            QCOMPARE(startup.stepper()->totalSteps(), 4);
        } else {
            QCOMPARE(updates.session->vehicles().size(), 1);
            // Sorted newest first by the last word: 2026-04 leads by its year, then 2025-12
            // precedes 2025-10 by its second number.
            QCOMPARE(namesOf(updates.fullUpdatesByVin.value(FileIntegrationService::applicationNumberVin)),
                     (QStringList{"Navigation Map EUROPE 2026-04", "Navigation Map EUROPE 2025-12",
                                  "Navigation Map EUROPE 2025-10"}));
            QCOMPARE(startup.stepper()->totalSteps(), 3);
            QVERIFY(findVisible(&window, "engineeringHomePage"));
        }
    }
};

// The test class is defined in this source file, so the moc output is included after it; without
// that the members declared by `Q_OBJECT` would be undefined at link time.
QTEST_MAIN(TestEngineeringPage)
#include "test_engineering_page.moc"
