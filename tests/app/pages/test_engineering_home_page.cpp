#include "components/mivra_stepper.h"
#include "exceptions/logout_exception.h"
#include "local_build.h"
#include "log_collector.h"
#include "fake_proxy_channel.h"
#include "main/main_window.h"
#include "main/startup.h"
#include "providers/xelo_provider.h"
#include "test_certificates.h"
#include "pages/engineering_home_page.h"
#include "screen_context.h"
#include "screen_driver.h"
#include "utils/brand_text.h"

#include <QtTest>

using namespace ScreenDriver;

namespace {

// A logout that fails the way the test asks, writing down its sessions.
class ScriptedLogout : public LogoutService
{
public:
    // The base gets null collaborators, which is enough because the override below never uses
    // them.
    explicit ScriptedLogout(bool nothingToLogOutFrom)
        : LogoutService(nullptr, nullptr, nullptr), _fail(nothingToLogOutFrom)
    {
    }

    // The co_return makes this a coroutine even though nothing is awaited, so the exception is
    // kept in the task and reaches whoever awaits it, not the plain caller.
    QCoro::Task<> logout(QString sessionId, QLocale) override
    {
        // Noted before the throw, so the failing case can check the session id too.
        sessions << sessionId;
        if (_fail)
            throw LogoutException();
        co_return;
    }
    QStringList sessions;

private:
    bool _fail;
};

// The page after an application-number search of the local account: two
// vehicles, so nothing is chosen by itself.
struct EngineeringHome
{
    // Declared before the window and therefore destroyed after it, so the context the page was
    // built from outlives the window.
    ScreenContext screens;
    MainWindow window{"ORVO Download Manager"};
    EngineeringHomePage *page;

    EngineeringHome()
    {
        screens.loadLocalAccount();
        // The reference may point into the session replaced on the next line. The two vehicles are
        // taken while the new session is being built, and the reference must not be used after
        // that.
        const auto &vehicles = screens.updates.session->vehicles();
        screens.updates.session = MivraSession("AN-SESSION", {vehicles.at(0), vehicles.at(1)});
        screens.stepper.reset(3);
        page = new EngineeringHomePage(screens.context());
        window.setPage(page);
        window.show();
    }
    // Moves forward only, and does nothing when the stepper is already at or past the step. It
    // goes straight to the stepper, so it does not depend on the Next button being enabled.
    void toStep(int step)
    {
        while (screens.stepper.currentStep() < step)
            screens.stepper.next();
    }
    // Vehicle, map and download chosen, the download done.
    void downloaded()
    {
        screens.chooseVehicle(screens.updates.session->vehicles().at(0).vin());
        screens.chooseUpdate(0);
        toStep(2);
        // Reports the end through the controller, without waiting for a transfer.
        screens.views.finishDownload();
    }
    // The user button comes first because it opens the menu that holds the logout button.
    void openLogout()
    {
        click(find(page, "userButton"));
        click(find(page, "logoutButton"));
    }
};

} // namespace

class TestEngineeringHomePage : public QObject
{
    Q_OBJECT

private slots:
    // Sends QStandardPaths to test locations, so the tests leave the user's own settings and data
    // alone. Qt Test runs this before the other slots.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void threeSteps()
    {
        EngineeringHome home;
        QCOMPARE(home.page->objectName(), QStringLiteral("engineeringHomePage"));
        QStringList labels;
        // The USB label is among those collected, so a USB step would show up as a fourth entry
        // and fail the comparison. Other labels in the stepper are ignored.
        for (auto *label : find(home.page, "stepper")->findChildren<QLabel *>())
            if (label->text() == translate("stepperVehicle") || label->text() == translate("stepperMap")
                || label->text() == translate("stepperUsb") || label->text() == translate("stepperDownload"))
                labels << label->text();
        QCOMPARE(labels,
                 (QStringList{translate("stepperVehicle"), translate("stepperMap"), translate("stepperDownload")}));
    }

    // Next follows the choice on the first two steps; the last step has cancel,
    // no previous, and a close button that does nothing.
    void stepButtonsAndCloseGuard()
    {
        EngineeringHome home;
        // Held by reference, so later checks read the current state of the button.
        MivraButtonController &next = home.page->nextButtonController();
        QVERIFY(!next.isEnabled());
        QVERIFY(home.page->cancelButtonController().isHidden());
        home.screens.chooseVehicle(home.screens.updates.session->vehicles().at(0).vin());
        QVERIFY(next.isEnabled());
        home.toStep(1);
        // The vehicle chosen for step 0 does not count here: step 1 needs a map of its own.
        QVERIFY(!next.isEnabled());
        QVERIFY(!home.page->previousButtonController().isHidden());
        home.screens.chooseUpdate(0);
        QVERIFY(next.isEnabled());
        QVERIFY(!home.screens.window.preventClose);
        home.toStep(2);
        QVERIFY(home.page->previousButtonController().isHidden());
        QVERIFY(!home.page->cancelButtonController().isHidden());
        QVERIFY(home.screens.window.preventClose);
        QVERIFY(findVisible(home.page, "engineeringDownloadView"));
        // Leaving the download step by a restart must lift the guard too, not only a finished
        // download.
        home.screens.stepper.restart();
        QVERIFY(!home.screens.window.preventClose);
    }

    // With no copy to wait for, the close button works again once the download is done.
    void closeGuardEndsWithTheDownload()
    {
        EngineeringHome home;
        home.screens.chooseVehicle(home.screens.updates.session->vehicles().at(0).vin());
        home.screens.chooseUpdate(0);
        home.toStep(2);
        QVERIFY(home.screens.window.preventClose);
        // Validation still belongs to the download, so the guard has to stay until finishDownload.
        home.screens.views.startFileValidation();
        QVERIFY(home.screens.window.preventClose);
        home.screens.views.finishDownload();
        QVERIFY(!home.screens.window.preventClose);
        home.screens.stepper.showPopup(); // any later notice of the stepper keeps it off
        QVERIFY(!home.screens.window.preventClose);
    }

    // A new language builds the page again while the download runs: the
    // step and the download stay, and the one transfer ends on the
    // completion page.
    void languageChangeKeepsTheDownload()
    {
        EngineeringHome home;
        home.screens.chooseVehicle(home.screens.updates.session->vehicles().at(0).vin());
        home.screens.chooseUpdate(0);
        home.toStep(2);
        // Waits for the first bytes, so that the language changes in the middle of a transfer and
        // not before it.
        QVERIFY(waitFor([&] { return home.screens.context().downloadJob->progress() > 0; }));
        home.screens.translations.setLanguage(QStringLiteral("de"));
        // A failed QVERIFY returns from the function early; the guard still restores English for
        // the tests that follow. It is declared after the fixture, so it runs while the
        // translations exist.
        auto restoreLanguage = qScopeGuard([&] { home.screens.translations.setLanguage(QStringLiteral("en")); });
        // Built from the same fixture, whose stepper and download carry the state over from the
        // old page.
        auto *again = new EngineeringHomePage(home.screens.context());
        home.window.setPage(again); // the old page goes
        home.page = again;
        QCOMPARE(home.screens.stepper.currentStep(), 2);
        QVERIFY(waitFor([&] { return findVisible(again, "ProcessCompletedPage") != nullptr; }, 60000));
        QCOMPARE(home.screens.views.phase(), WorkflowPhase::downloaded);
        // The event may arrive after the page is shown, so it is awaited before counting. A page
        // that started its own transfer would make the started count 2.
        QVERIFY(waitFor([&] { return !home.screens.events("mivra_download_completed").isEmpty(); }));
        QCOMPARE(home.screens.events("mivra_download_started").size(), 1);
        QCOMPARE(home.screens.events("mivra_download_completed").size(), 1);
    }

    // The download done is the end: the completion page, whose logout asks as
    // during a copy until the copy is marked finished.
    void completionAndLogoutDialog()
    {
        EngineeringHome home;
        home.screens.logout = std::make_shared<ScriptedLogout>(false);
        home.downloaded();
        QVERIFY(waitFor([&] { return findVisible(home.page, "ProcessCompletedPage") != nullptr; }));
        QVERIFY(!findVisible(home.page, "stepper"));
        LogCollector logs;
        home.openLogout();
        auto *dialog = findVisible<MivraDialogPopup>(&home.window, "logoutDialog");
        QVERIFY(dialog);
        QCOMPARE(shownText(find<QLabel>(dialog, "dialogTitle")), translate("popupLogoutCopyTitle"));
        // Escape cancels, so the scripted logout is never reached in this test.
        key(dialog, Qt::Key_Escape);
        // The first dialog must be gone before the second is opened, or the lookup by name below
        // could find the old one.
        QVERIFY(waitFor([&] { return !home.window.findChild<MivraDialogPopup *>("logoutDialog"); }));
        QVERIFY(logs.contains("INFO EngineeringHomePage - Logout cancelled!"));

        // Marking the copy finished is all that changes between the two dialogs, so the other
        // title must come from the phase.
        home.screens.views.finishCopy();
        home.openLogout();
        dialog = findVisible<MivraDialogPopup>(&home.window, "logoutDialog");
        QVERIFY(dialog);
        QCOMPARE(shownText(find<QLabel>(dialog, "dialogTitle")),
                 translate("popupLogoutTitle", {{"brand", getBrand()}}));
    }

    void logoutClosesTheWindow_data()
    {
        QTest::addColumn<bool>("nothingToLogOutFrom");
        QTest::newRow("session deleted") << false;
        QTest::newRow("nothing to log out from") << true;
    }

    void logoutClosesTheWindow()
    {
        QFETCH(bool, nothingToLogOutFrom);
        EngineeringHome home;
        auto logout = std::make_shared<ScriptedLogout>(nothingToLogOutFrom);
        home.screens.logout = logout;
        home.toStep(1);
        LogCollector logs;
        home.openLogout();
        auto *dialog = findVisible<MivraDialogPopup>(&home.window, "logoutDialog");
        QVERIFY(dialog);
        click(find(dialog, "dialogPrimaryButton"));
        QVERIFY(waitFor([&] { return home.screens.window.closed == 1; }));
        // Exactly one entry: confirming calls logout once, with the id of the session the fixture
        // set up.
        QCOMPARE(logout->sessions, QStringList{"AN-SESSION"});
        // The error is logged only in the failing row, while the window closes once in both.
        QCOMPARE(logs.contains("SEVERE EngineeringHomePage - Error during logout."), nothingToLogOutFrom);
    }
    // The staff build made with the committed values, as it runs: an
    // application-number search, a map, and the package from the loopback
    // server in the download folder with no stick, then the completion page.
    void standInBuildDownloadsWithoutAStick()
    {
        // Both folders are declared before the window and the startup objects, so they are removed
        // after those are destroyed.
        QTemporaryDir dir;
        QTemporaryDir downloads;
        MainWindow window("ORVO Download Manager");
        ServiceRegistry registry("engineering");
        StartupOptions options = testStartupOptions(QStringLiteral("engineering"), dir.path());
        options.localStandIns = true;
        Startup startup(window, registry, options);
        QVERIFY(await(startup.run()));
        // Set before the search, so the package lands in the temporary folder and can be found
        // there at the end.
        await(startup.tallo()->setPath(downloads.path()));
        window.show();
        QWidget *field = nullptr;
        // The predicate also stores the widget, so the field is set once the wait succeeds.
        QVERIFY(waitFor([&] { return (field = findVisible(&window, "applicationNumberField")) != nullptr; }));
        type(field, FileIntegrationService::engineeringApplicationNumber);
        click(findVisible(&window, "applicationNumberSearchButton"));
        QVERIFY(waitFor([&] { return startup.app()->route() == "/engineeringHomePage"; }));
        auto *page = findVisible<EngineeringHomePage>(&window, "engineeringHomePage");
        QVERIFY(page);

        MivraViewsController &views = *startup.views();
        // A QVERIFY that fails in here leaves only the lambda; the test is marked as failed but
        // goes on with the next line.
        auto next = [&] {
            QVERIFY(waitFor([&] { return page->nextButtonController().isEnabled(); }));
            click(findVisible(page, "nextButton"));
        };
        next(); // the one vehicle is chosen by itself
        QVERIFY(waitFor([&] { return findVisible(page, "mapCard_0") != nullptr; }));
        click(findVisible(page, "mapCard_0"));
        next();
        QCOMPARE(startup.stepper()->currentStep(), 2);
        QVERIFY(startup.windowManager()->isPreventClose());
        // The whole package is really transferred, hence the limit of two minutes.
        QVERIFY(waitFor([&] { return views.downloadFinished(); }, 120000));
        QCOMPARE(views.phase(), WorkflowPhase::downloaded); // no stick involved
        QVERIFY(waitFor([&] { return findVisible(page, "ProcessCompletedPage") != nullptr; }));
        QVERIFY(!startup.windowManager()->isPreventClose());
        // Searches hidden children as well, so the progress widget must be gone and not merely out
        // of sight.
        QVERIFY(!page->findChild<QWidget *>("DownloadProgressWidget"));

        const FullUpdate chosen = *views.selectedUpdate;
        QCOMPARE(chosen.name(), QStringLiteral("Navigation Map EUROPE 2026-04")); // the newest, listed first
        QFile package(downloads.filePath(chosen.fileName()));
        QVERIFY(package.open(QIODevice::ReadOnly));
        QFile demo(DevDownloadController::packagePath());
        QVERIFY(demo.open(QIODevice::ReadOnly));
        // Sizes are compared first, so a truncated package shows up as two numbers before the
        // contents are read.
        QCOMPARE(package.size(), demo.size());
        QCOMPARE(package.readAll(), demo.readAll());
    }
};

QTEST_MAIN(TestEngineeringHomePage)
#include "test_engineering_home_page.moc"
