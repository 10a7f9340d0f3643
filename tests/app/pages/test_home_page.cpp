/*
 * Drives a HomePage inside a MainWindow and checks what the user gets: buttons, steps, kept
 * choices, layout at a small size, the logout dialogs and keyboard access. Tests move the stepper
 * and views controllers of a ScreenContext, directly or through clicks on widgets found by object
 * name, then compare the controllers' state with what the page displays. Step and choices live in
 * those controllers and not in the page, so a second page built on the same context can take over
 * from the first. Each test builds its own state. Slots ending in _data supply the rows that the
 * slot of the same name fetches, one run per row.
 */
#include "components/mivra_stepper.h"
#include "controls/mivra_card.h"
#include "exceptions/logout_exception.h"
#include "fake_storage_devices.h"
#include "fit_report.h"
#include "log_collector.h"
#include "main/main_window.h"
#include "pages/home_page.h"
#include "screen_context.h"
#include "screen_driver.h"

#include <QCheckBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QtTest>

#include <optional>

using namespace ScreenDriver;

namespace {

// A logout that fails the way the test asks, counting its calls.
class ScriptedLogout : public LogoutService
{
public:
    // How the coroutine ends: a normal return, a LogoutException, or an AppException standing for
    // all other failures.
    enum class Outcome { success, logoutException, otherError };

    // The base class gets three null pointers; the override below never calls into it, so a test
    // needs nothing but the outcome.
    explicit ScriptedLogout(Outcome outcome) : LogoutService(nullptr, nullptr, nullptr), _outcome(outcome) {}

    // Records the session before it acts on the outcome, so a test can see that logout was called
    // even when it throws. The co_return makes this a coroutine: an exception is kept in the
    // returned task and reaches the caller when it awaits, as with a logout that fails later.
    QCoro::Task<> logout(QString sessionId, QLocale) override
    {
        sessions << sessionId;
        if (_outcome == Outcome::logoutException)
            throw LogoutException();
        if (_outcome == Outcome::otherError)
            throw AppException("backend down");
        co_return;
    }
    QStringList sessions;

private:
    Outcome _outcome;
};

// A shown window with a HomePage in it and one signed-in session, "S1", that has a single vehicle.
// The member order matters: screens is declared before window and so destroyed after it, which
// keeps the controllers alive while the window goes away.
struct Home
{
    ScreenContext screens;
    MainWindow window{"ORVO Download Manager"};
    HomePage *page;

    // Without a workflow the page is built from the context alone and uses its own default. The
    // session has to be in place before the page is constructed, since it goes in with the
    // context.
    explicit Home(std::optional<HomePage::Workflow> workflow = {})
    {
        screens.updates.session = MivraSession("S1", {Vehicle::fromJson(QJsonObject{{"vin", "V1"},
                                                                                    {"brand", "ORVO"},
                                                                                    {"modelName", "X"},
                                                                                    {"imageUrl", ""}})});
        page = workflow ? new HomePage(screens.context(), std::move(*workflow)) : new HomePage(screens.context());
        window.setPage(page);
        window.show();
    }
    // Moves forward only; a step at or below the current one changes nothing. It calls the stepper
    // directly and not the next button, so steps can be reached without the choices that would
    // enable the button.
    void toStep(int step)
    {
        while (screens.stepper.currentStep() < step)
            screens.stepper.next();
    }
    MivraButtonController &next() { return page->nextButtonController(); }
};

// A complete update with fixed values, built afresh on each call, for tests that need a map chosen
// but don't care which.
FullUpdate update()
{
    return FullUpdate::fromJson(QJsonObject{{"name", "M"},
                                            {"fileName", "m.zip"},
                                            {"url", "https://cdn/m"},
                                            {"contentLength", 10},
                                            {"checksum", "00"},
                                            {"newer", false}});
}

// Each call builds a new but equal device. Toggling stick() twice therefore selects and then
// deselects it, which shows that the selection compares values and not object identity.
StorageDevice stick()
{
    return StorageDevice::fromJson(QJsonObject{{"mountingPoint", "/media/a"},
                                               {"fileSystem", "FAT32"},
                                               {"totalSpace", 100},
                                               {"availableSpace", 100},
                                               {"usbStatus", "none"},
                                               {"isRemovable", true},
                                               {"kind", "usb"}});
}

using Choice = std::function<void(MivraViewsController &)>;
// One of the workflow phase's moves.
using Move = std::function<void(MivraViewsController &)>;

// The customer workflow with one more step between map and USB: a check box
// that confirms the chosen update, its own condition for going on.
HomePage::Workflow workflowWithConfirmation()
{
    HomePage::Workflow workflow = HomePage::customerWorkflow();
    // The flag is shared by the view's check box and the step's condition, and both closures own
    // it. It lives outside the widget, so leaving the step and coming back doesn't lose it.
    auto confirmed = std::make_shared<bool>(false);
    WorkflowStep confirm;
    confirm.label = QStringLiteral("stepperConfirm");
    confirm.view = [confirmed](const AppContext &context, int) -> QWidget * {
        auto *view = new QWidget;
        view->setObjectName(QStringLiteral("confirmStep"));
        auto *box = new QCheckBox(QStringLiteral("Confirm"), view);
        box->setObjectName(QStringLiteral("confirmBox"));
        // The pointer is copied out because the lambda below runs long after this call, when the
        // context reference may no longer be valid.
        MivraViewsController *views = context.views;
        // With view as the context object, Qt drops the connection when the view is destroyed.
        QObject::connect(box, &QCheckBox::toggled, view, [confirmed, views](bool on) {
            *confirmed = on;
            emit views->changed(); // as a choice kept in the workflow state announces itself
        });
        return view;
    };
    // Ignores the controller it is given: this step depends on the check box alone, whatever
    // vehicle or map is selected.
    confirm.complete = [confirmed](const MivraViewsController &) { return *confirmed; };
    // Index 2 puts it after vehicle (0) and map (1), so USB moves from 2 to 3 and download from 3
    // to 4.
    workflow.steps.insert(2, confirm);
    return workflow;
}

// The stepper's labels as shown, of those the test expects.
QStringList shownLabels(QWidget *stepper, const QStringList &expected)
{
    // Labels are returned in the order of the widget tree, not in that of the expected list, so
    // comparing the result with that list checks order as well as presence. A label that appears
    // twice is listed twice and fails the comparison too. Only the text is matched, not whether
    // the label is visible.
    QStringList shown;
    for (QLabel *label : stepper->findChildren<QLabel *>())
        if (expected.contains(label->text()))
            shown << label->text();
    return shown;
}

} // namespace

// Needed to carry these types in test data columns, and it has to stand outside the unnamed
// namespace. Move is an alias of the same std::function type as Choice, so this one line serves
// both; a second declaration for Move would be a redefinition.
Q_DECLARE_METATYPE(Choice)
Q_DECLARE_METATYPE(HomePage::LogoutDialog)

class TestHomePage : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the other slots, so paths from QStandardPaths point to test locations and
    // the user's own settings and data are left alone.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void stepButtons_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<Choice>("choice");
        QTest::addColumn<bool>("nextEnabled");
        QTest::addColumn<bool>("cancelHidden");
        QTest::addColumn<bool>("previousHidden");
        // The choices build on each other, each capturing the one before by value: usb runs
        // vehicle, map and then one stick toggle, and usbOff adds a second toggle that takes the
        // stick away again.
        const Choice nothing = [](MivraViewsController &) {};
        const Choice vehicle = [](MivraViewsController &v) { v.toggleVehicleSelection(0, Vehicle()); };
        const Choice map = [vehicle](MivraViewsController &v) {
            vehicle(v);
            v.toggleMapSelection(0, update());
        };
        const Choice usb = [map](MivraViewsController &v) {
            map(v);
            v.toggleUsbSelection(stick());
        };
        const Choice usbOff = [usb](MivraViewsController &v) {
            usb(v);
            v.toggleUsbSelection(stick());
        };
        // The "none chosen" rows for map and USB still make the earlier choices. They show that
        // the next button follows the current step's own condition and isn't satisfied by what was
        // chosen before.
        QTest::newRow("vehicle, none chosen") << 0 << nothing << false << true << true;
        QTest::newRow("vehicle, chosen") << 0 << vehicle << true << true << true;
        QTest::newRow("map, none chosen") << 1 << vehicle << false << true << false;
        QTest::newRow("map, chosen") << 1 << map << true << true << false;
        QTest::newRow("usb, none chosen") << 2 << map << false << true << false;
        QTest::newRow("usb, chosen") << 2 << usb << true << true << false;
        QTest::newRow("usb, toggled off again") << 2 << usbOff << false << true << false;
        QTest::newRow("download and copy") << 3 << usb << true << false << true;
    }

    void stepButtons()
    {
        QFETCH(int, step);
        QFETCH(Choice, choice);
        QFETCH(bool, nextEnabled);
        QFETCH(bool, cancelHidden);
        QFETCH(bool, previousHidden);
        Home home;
        // The step is reached before the choice is made, so the button has to react to a choice
        // arriving while its step is already on screen.
        home.toStep(step);
        choice(home.screens.views);
        if (step < 3) // hidden on the last step
            QCOMPARE(home.next().isEnabled(), nextEnabled);
        QCOMPARE(home.page->cancelButtonController().isHidden(), cancelHidden);
        QCOMPARE(home.page->previousButtonController().isHidden(), previousHidden);
        QCOMPARE(home.next().isHidden(), step == 3);
    }

    // The application root builds the page again on a new language; the new
    // page stays on the step the old one stood on, with its choices, and the
    // vehicle step still shows the vehicles when the user goes back to it.
    void pageBuiltAgainStaysOnItsStep_data()
    {
        QTest::addColumn<int>("step");
        QTest::newRow("the map step") << 1;
        QTest::newRow("the USB step") << 2;
        QTest::newRow("the download step") << 3;
    }

    void pageBuiltAgainStaysOnItsStep()
    {
        QFETCH(int, step);
        Home home;
        // Selects the session's only vehicle, at index 0, so that there is a choice to find again
        // after the rebuild.
        home.screens.views.toggleVehicleSelection(0, home.screens.updates.session->vehicles().first());
        home.toStep(step);
        QCOMPARE(home.screens.window.preventClose, step == 3);
        // The second page is built while the first is still in the window. Both use the same
        // context, so constructing a page must not reset the stepper, the selection or the close
        // guard.
        auto *again = new HomePage(home.screens.context());
        home.window.setPage(again);
        QCOMPARE(home.screens.stepper.currentStep(), step);
        QCOMPARE(home.screens.views.selectedVehicleIndex, 0);
        QCOMPARE(home.screens.window.preventClose, step == 3);
        // Walks back through the controller, which also works from the download step, where the
        // page hides its previous button.
        while (home.screens.stepper.currentStep() > 0)
            home.screens.stepper.previous();
        QVERIFY(waitFor([&] { return findVisible(again, "vehicleCard_0") != nullptr; }));
    }

    // A step added to the workflow takes its place in the stepper: the user
    // goes on from it only once its own condition holds, and the download
    // step is still the last one.
    void addedStepIsWalkedThrough()
    {
        Home home(workflowWithConfirmation());
        auto *stepper = find<MivraStepper>(home.page, "stepper");
        QStringList labels;
        // The expected labels go through translate(), so the check doesn't depend on the wording
        // of a language.
        for (const char *key : {"stepperVehicle", "stepperMap", "stepperConfirm", "stepperUsb", "stepperDownload"})
            labels << translate(key);
        QCOMPARE(shownLabels(stepper, labels), labels);
        QCOMPARE(home.screens.stepper.totalSteps(), 5);

        auto *next = find<QAbstractButton>(home.page, "nextButton");
        auto *previous = find<QAbstractButton>(home.page, "previousButton");
        // Clicks the real button, unlike Home::toStep, so a step is only reached if the page
        // allows it.
        auto goOn = [&](int to) {
            click(next);
            QCOMPARE(home.screens.stepper.currentStep(), to);
        };
        QVERIFY(!next->isEnabled());
        home.screens.views.toggleVehicleSelection(0, home.screens.updates.session->vehicles().first());
        QVERIFY(next->isEnabled());
        goOn(1);
        QVERIFY(!next->isEnabled());
        home.screens.views.toggleMapSelection(0, update());
        QVERIFY(next->isEnabled());
        goOn(2);

        QVERIFY(waitFor([&] { return findVisible(home.page, "confirmBox") != nullptr; }));
        auto *box = find<QAbstractButton>(home.page, "confirmBox");
        QVERIFY(!next->isEnabled());
        click(next); // ignored while disabled
        QCOMPARE(home.screens.stepper.currentStep(), 2);
        // Three clicks set the flag to true, false and true again. The middle one shows that
        // taking the confirmation back disables the button, and the last leaves the step complete.
        click(box);
        QVERIFY(next->isEnabled());
        click(box);
        QVERIFY(!next->isEnabled());
        click(box);
        goOn(3);

        QVERIFY(!next->isEnabled());
        home.screens.views.toggleUsbSelection(stick());
        QVERIFY(next->isEnabled());
        // Back and on again: the added step keeps its condition.
        click(previous);
        QCOMPARE(home.screens.stepper.currentStep(), 2);
        QVERIFY(next->isEnabled());
        goOn(3);
        // Index 3 is the USB step in this workflow, so the close guard must still be off: it
        // belongs to the last step, not to a fixed number.
        QVERIFY(!home.screens.window.preventClose);
        goOn(4);

        QVERIFY(home.screens.stepper.isLastStep());
        QVERIFY(home.screens.window.preventClose);
        QVERIFY(!home.page->cancelButtonController().isHidden());
        QVERIFY(home.page->previousButtonController().isHidden());
        QVERIFY(home.next().isHidden());
        QVERIFY(waitFor([&] { return findVisible(home.page, "DownloadProgressWidget") != nullptr; }));
    }

    // A new language on a choice step, as the application root makes it: the
    // page is built again on the same step with every choice made so far and
    // its texts in the new language, and the walk goes on with clicks.
    void languageChangeKeepsTheChoices_data()
    {
        // The step at which the language changes. Every row walks the same path and makes the same
        // choices; only the moment of the rebuild differs.
        QTest::addColumn<int>("step");
        QTest::newRow("vehicle step") << 0;
        QTest::newRow("map step") << 1;
        QTest::newRow("stick step") << 2;
    }

    void languageChangeKeepsTheChoices()
    {
        QFETCH(int, step);
        ScreenContext screens;
        screens.storageLibrary.local.reset();
        QTemporaryDir other;
        QTemporaryDir stick;
        FakeStorageDevices devices{screens.dir.filePath("devices.json")};
        // Two sticks are listed and the second is used, so a selection that falls back to the
        // first entry would be noticed.
        devices.set({{"SPARE", other.path(), "exFAT", 64'000'000'000, 64'000'000'000},
                     {"MAPSTICK", stick.path(), "exFAT", 64'000'000'000, 64'000'000'000}}); // the second is chosen
        screens.loadLocalAccount();
        MainWindow window{"ORVO Download Manager"};
        auto *pages = new QStackedWidget;
        // A QPointer, since changeLanguageAt replaces the page during the test. The lambdas
        // capture it by reference and so work on the current page.
        QPointer<HomePage> page = new HomePage(screens.context());
        pages->addWidget(page);
        window.setPage(pages);
        window.show();
        // Puts English back on every way out, including a failed check that returns early. It is
        // declared after screens and so runs while the translations still exist.
        auto restoreLanguage = qScopeGuard([&] { screens.translations.setLanguage(QStringLiteral("en")); });
        const QString stickCard = QStringLiteral("usbCard:") + stick.path();
        // Called once at each step, right after its choice, and does nothing unless the row asks
        // for that step. The language is set before the new page is constructed, so its texts are
        // created in German. removeWidget() takes the old page out of the stack without deleting
        // it, hence the deleteLater().
        auto changeLanguageAt = [&](int at) {
            if (at != step)
                return;
            screens.translations.setLanguage(QStringLiteral("de"));
            HomePage *old = page;
            page = new HomePage(screens.context());
            pages->setCurrentIndex(pages->addWidget(page));
            pages->removeWidget(old);
            old->deleteLater();
            QVERIFY(waitFor([&] { return page->isVisible(); }));
        };
        auto goOn = [&](int to) {
            // Looked up on each call, because the button of an earlier page may have been replaced
            // with it.
            auto *next = find<QAbstractButton>(page, "nextButton");
            QVERIFY(next->isEnabled());
            click(next);
            QCOMPARE(screens.stepper.currentStep(), to);
        };

        QVERIFY(waitFor([&] { return findVisible(page, "vehicleCard_0") != nullptr; }));
        click(find<MivraCard>(page, "vehicleCard_0"));
        changeLanguageAt(0);
        QVERIFY(find<MivraCard>(page, "vehicleCard_0")->isChecked());
        goOn(1);
        QVERIFY(waitFor([&] { return findVisible(page, "mapCard_0") != nullptr; }));
        click(find<MivraCard>(page, "mapCard_0"));
        changeLanguageAt(1);
        QVERIFY(waitFor([&] { return findVisible(page, "mapCard_0") != nullptr; }));
        QVERIFY(find<MivraCard>(page, "mapCard_0")->isChecked());
        goOn(2);
        // The stick's check takes time, so the test allows 20 seconds for its status to become
        // allGood before clicking the card.
        QVERIFY(
            waitFor([&] { return screens.views.detectedDevices.value(stick.path()).usbStatus() == USBStatus::allGood; },
                    20000));
        click(find<MivraCard>(page, stickCard));
        changeLanguageAt(2);
        // The new page lists the sticks again: on a busy machine that takes a while.
        QVERIFY(waitFor([&] { return findVisible(page, stickCard) != nullptr; }, 20000));
        QVERIFY(find<MivraCard>(page, stickCard)->isChecked());

        QCOMPARE(screens.stepper.currentStep(), 2);
        QCOMPARE(screens.views.selectedVehicleIndex, 0);
        QCOMPARE(screens.views.selectedMapIndex, 0);
        QCOMPARE(screens.views.selectedUsbPath, stick.path());
        QVERIFY(find<QAbstractButton>(page, "nextButton")->isEnabled());
        QStringList labels;
        for (const char *key : {"stepperVehicle", "stepperMap", "stepperUsb", "stepperDownload"})
            labels << translate(key); // in German now
        // The expected labels come from translate(), so the comparison below would also hold if
        // the language had never changed. This line rules that out.
        QVERIFY(labels.first() != QStringLiteral("Vehicle"));
        QCOMPARE(shownLabels(find<MivraStepper>(page, "stepper"), labels), labels);
    }

    void logoutDialogChoice_data()
    {
        QTest::addColumn<bool>("lastStep");
        // The moves are applied from left to right to a new controller. A pointer to a member
        // function without arguments fits Move, because std::function calls it on the controller
        // it is passed.
        QTest::addColumn<QList<Move>>("moves");
        QTest::addColumn<HomePage::LogoutDialog>("dialog");
        using D = HomePage::LogoutDialog;
        using V = MivraViewsController;
        // Before the last step the answer is plain whatever the flags say, as the next row shows
        // with a finished download.
        QTest::newRow("earlier step") << false << QList<Move>{} << D::plain;
        QTest::newRow("earlier step, copy running") << false << QList<Move>{&V::finishDownload} << D::plain;
        QTest::newRow("completion page") << true << QList<Move>{&V::finishDownload, &V::finishCopy} << D::plain;
        QTest::newRow("copy running") << true << QList<Move>{&V::finishDownload} << D::duringCopy;
        QTest::newRow("copy failed") << true << QList<Move>{&V::finishDownload, &V::zipFileCopyError} << D::duringCopy;
        QTest::newRow("stick refused before the copy")
            << true << QList<Move>{[](V &v) { v.usbValidationFailed(); }} << D::duringCopy;
        // A controller that has had no moves counts as downloading once the last step is reached.
        // Starting over after a finished copy, two rows down, must lead back to the same answer.
        QTest::newRow("downloading") << true << QList<Move>{} << D::duringDownload;
        QTest::newRow("verifying") << true << QList<Move>{&V::startFileValidation} << D::duringVerification;
        QTest::newRow("copied, then started over")
            << true << QList<Move>{&V::finishDownload, &V::finishCopy, &V::restartProcess} << D::duringDownload;
        // In these four failures nothing is left running that a logout could interrupt, so the
        // plain dialog is expected, while a failed copy above keeps the copy dialog.
        QTest::newRow("checksum error") << true << QList<Move>{&V::fileValidationFailed} << D::plain;
        QTest::newRow("source corrupted") << true << QList<Move>{&V::akamaiValidationFailed} << D::plain;
        QTest::newRow("setup error") << true << QList<Move>{&V::downloadSetupFailed} << D::plain;
        QTest::newRow("download failed for good") << true << QList<Move>{&V::downloadFailed} << D::plain;
    }

    void logoutDialogChoice()
    {
        QFETCH(bool, lastStep);
        QFETCH(QList<Move>, moves);
        QFETCH(HomePage::LogoutDialog, dialog);
        // Needs no page or window: the choice is a static function of the step flag and the
        // controller's state.
        MivraViewsController views;
        for (const Move &move : moves)
            move(views);
        QCOMPARE(HomePage::logoutDialogFor(lastStep, views), dialog);
    }

    void logoutDialogTexts()
    {
        ScreenContext screens;
        const auto copy = HomePage::logoutDialog(HomePage::LogoutDialog::duringCopy);
        QCOMPARE(copy.note, translate("popupLogoutCopyMessage2"));
        // The size of the secondary button goes with the dialog: 166 wide here and 172 for
        // verification, both 44 high.
        QCOMPARE(copy.secondarySize, QSize(166, 44));
        const auto verify = HomePage::logoutDialog(HomePage::LogoutDialog::duringVerification);
        QCOMPARE(verify.secondaryLabel, translate("popupLogoutVerifyCancel"));
        QCOMPARE(verify.secondarySize, QSize(172, 44));
        QVERIFY(!HomePage::logoutDialog(HomePage::LogoutDialog::plain).message);
    }

    void userWindowClosesOnPressOutside_data()
    {
        QTest::addColumn<QPoint>("press");
        QTest::addColumn<bool>("closes");
        // Points are relative to the window. At x = 800 the account window's lower edge lies
        // between y = 179, which is inside, and y = 181, which is outside; x = 700 is to the left
        // of it. A change in its size or position means new points here.
        QTest::newRow("left of it") << QPoint(700, 100) << true;
        QTest::newRow("inside") << QPoint(800, 100) << false;
        QTest::newRow("below it") << QPoint(800, 181) << true;
        QTest::newRow("on its lower edge") << QPoint(800, 179) << false;
    }

    void userWindowClosesOnPressOutside()
    {
        QFETCH(QPoint, press);
        QFETCH(bool, closes);
        Home home;
        click(find(home.page, "userButton"));
        // Without this check the rows that expect a closed window would pass even if it had never
        // opened.
        QVERIFY(home.page->state().userInfoOpen);
        pressAt(&home.window, press);
        QCOMPARE(!home.page->state().userInfoOpen, closes);
    }

    void aSmallWindowKeepsEverythingInside_data()
    {
        // Says what to open. "download" and "completed" are handled by name; any other text is a
        // list of object names, separated by spaces and clicked in order, so "helpButton
        // showHideLink" opens the panel and then clicks the link. An empty text leaves the first
        // step at full size.
        QTest::addColumn<QString>("shown");
        QTest::newRow("vehicle step, full size") << "";
        QTest::newRow("account window") << "userButton";
        QTest::newRow("language window") << "languageButton";
        QTest::newRow("settings panel") << "settingsButton";
        QTest::newRow("help panel") << "helpButton";
        QTest::newRow("help panel, every answer open") << "helpButton showHideLink";
        QTest::newRow("download step") << "download";
        QTest::newRow("completion page") << "completed";
    }

    // On a small screen or at a large scale factor the window shrinks (to
    // 853 x 533 on a 1280 x 800 screen at 1.5): the page scrolls rather than
    // squeezing its texts, and nothing, the account and language windows
    // included, reaches past its edge or is drawn over another text.
    void aSmallWindowKeepsEverythingInside()
    {
        QFETCH(QString, shown);
        ScreenContext screens;
        screens.loadLocalAccount();
        MainWindow window("ORVO Download Manager");
        auto *page = new HomePage(screens.context());
        window.setPage(page);
        // The size is fixed before the window is shown, so the first layout already has to cope
        // with it.
        if (!shown.isEmpty())
            window.setFixedSize(853, 533);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        if (shown == "download" || shown == "completed") {
            screens.chooseVehicle(QStringLiteral("WORVX5E78PL210447")); // the code is typed in
            screens.chooseUpdate(0);
            screens.views.toggleUsbSelection(StorageDevice(QStringLiteral("MAPSTICK"), QStringLiteral("/media/a"),
                                                           QStringLiteral("exFAT"), 32'000'000'000LL, 31'000'000'000LL,
                                                           USBStatus::allGood, true, QStringLiteral("usb")));
            // Three steps on from the vehicle step lead to the download step, index 3.
            for (int i = 0; i < 3; ++i)
                screens.stepper.next();
        }
        if (shown == "completed") {
            // Both calls are needed for the completion page, which replaces the steps; the wait
            // ends once the unlock code is visible.
            screens.views.finishDownload();
            screens.views.finishCopy();
            QVERIFY(waitFor([&] { return findVisible(page, "unlockCodeValue") != nullptr; }));
        } else if (shown != "download") {
            for (const QString &name : shown.split(' ', Qt::SkipEmptyParts))
                click(find(page, name));
        }
        // Lets pending work run and then delivers the layout requests still queued for any widget,
        // so that the geometry measured below is final.
        QTest::qWait(50);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // The three lists are joined so that a failure reports every problem at once.
        const QStringList problems = FitReport::overflowing(&window) + FitReport::pastTheWindow(&window)
                                   + FitReport::overlapping(&window);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
        // Only what is taller than the window scrolls (the completion page, the
        // panels); the steps' lists scroll on their own, with the footer's
        // buttons in view.
        const auto areas = page->findChildren<QScrollArea *>("pageScroll");
        const bool scrolls = std::any_of(areas.cbegin(), areas.cend(),
                                         [](QScrollArea *area) { return area->verticalScrollBar()->isVisible(); });
        QCOMPARE(scrolls, shown == "completed" || shown == "settingsButton" || shown.startsWith("helpButton"));
    }

    void closeGuardFollowsTheCopyStep()
    {
        Home home;
        // Follows the guard through the whole process: off on the USB step, on from the download
        // step, still on when the download is done but the copy is not, and off after the copy.
        home.toStep(2);
        QVERIFY(!home.screens.window.preventClose);
        home.toStep(3);
        QVERIFY(home.screens.window.preventClose);
        home.screens.views.finishDownload();
        QVERIFY(home.screens.window.preventClose);
        home.screens.views.finishCopy();
        QVERIFY(!home.screens.window.preventClose);
        // Both flags done: the completion page takes the body.
        QVERIFY(waitFor([&] { return findVisible(home.page, "ProcessCompletedPage") != nullptr; }));
        QVERIFY(!findVisible(home.page, "stepper"));
    }

    void logoutCancelKeepsEverything()
    {
        Home home;
        auto logout = std::make_shared<ScriptedLogout>(ScriptedLogout::Outcome::success);
        // Swapped in after Home has built its page, but before the click that starts a logout.
        home.screens.logout = logout;
        home.toStep(3);
        // Created before the clicks so that it catches the message logged on cancelling.
        LogCollector logs;
        click(find(home.page, "userButton"));
        click(find(home.page, "logoutButton"));
        auto *dialog = findVisible<MivraDialogPopup>(&home.window, "logoutDialog");
        QVERIFY(dialog);
        QVERIFY(home.screens.stepper.popupShown());
        QCOMPARE(shownText(find<QLabel>(dialog, "dialogTitle")), translate("popupLogoutDownloadTitle"));
        // The page behind takes no input while the dialog is open.
        QVERIFY(!home.page->isEnabled());
        key(dialog, Qt::Key_Escape);
        QVERIFY(waitFor([&] { return !findVisible(&home.window, "logoutDialog"); }));
        QVERIFY(!home.screens.stepper.popupShown());
        QVERIFY(home.page->isEnabled());
        QVERIFY(logs.contains("INFO HomePage - Logout cancelled!"));
        // Cancelling must not reach the service at all, and the window's close counter stays at
        // zero.
        QVERIFY(logout->sessions.isEmpty());
        QCOMPARE(home.screens.window.closed, 0);
    }

    void logoutClosesTheWindow_data()
    {
        // Carried as an int, so the enum needs no metatype declaration; the test converts it back.
        QTest::addColumn<int>("outcome");
        QTest::addColumn<bool>("closes");
        QTest::newRow("signed out") << int(ScriptedLogout::Outcome::success) << true;
        QTest::newRow("nothing to log out from") << int(ScriptedLogout::Outcome::logoutException) << true;
        QTest::newRow("other failure keeps the page") << int(ScriptedLogout::Outcome::otherError) << false;
    }

    void logoutClosesTheWindow()
    {
        QFETCH(int, outcome);
        QFETCH(bool, closes);
        Home home;
        auto logout = std::make_shared<ScriptedLogout>(ScriptedLogout::Outcome(outcome));
        home.screens.logout = logout;
        home.toStep(3);
        home.screens.views.finishDownload(); // the copy is running
        LogCollector logs;
        click(find(home.page, "userButton"));
        click(find(home.page, "logoutButton"));
        auto *dialog = findVisible<MivraDialogPopup>(&home.window, "logoutDialog");
        QVERIFY(dialog);
        QVERIFY(find(dialog, "dialogNoteIcon"));
        click(find(dialog, "dialogPrimaryButton"));
        // The session is recorded before the scripted failure, so this wait ends for all three
        // outcomes.
        QVERIFY(waitFor([&] { return !logout->sessions.isEmpty(); }));
        // "S1" is the session Home signs in with; a list of exactly one entry also proves that
        // logout was called once.
        QCOMPARE(logout->sessions, QStringList{"S1"});
        QVERIFY(home.screens.stepper.logoutRequested()); // the copy is told to stop first
        // A LogoutException still closes the window and is logged, while the other failure keeps
        // it open without this message.
        QCOMPARE(home.screens.window.closed, closes ? 1 : 0);
        QCOMPARE(logs.contains("SEVERE HomePage - Error during logout."),
                 outcome == int(ScriptedLogout::Outcome::logoutException));
    }

    void everyControlIsNamedAndReachable()
    {
        Home home;
        // The map step is used because the previous button is hidden on the first one. The next
        // button is missing from the list below since it is disabled until a map is chosen, and a
        // disabled widget can't be reached with Tab.
        home.toStep(1);
        QVERIFY(QTest::qWaitForWindowExposed(&home.window));
        const auto problems = accessibilityProblems(&home.window);
        // Each problem is printed with its widget first, as the check after the loop only says
        // that there were some.
        for (const auto &[widget, problem] : problems)
            qWarning() << widget << problem;
        QVERIFY(problems.isEmpty());
        const QList<QWidget *> reached = tabOrder(&home.window);
        for (const char *name : {"helpButton", "settingsButton", "languageButton", "userButton", "previousButton"})
            QVERIFY2(reached.contains(find(home.page, name)), name);
        // The dialog takes the focus; Tab stays inside it.
        click(find(home.page, "userButton"));
        click(find(home.page, "logoutButton"));
        auto *dialog = findVisible<MivraDialogPopup>(&home.window, "logoutDialog");
        QVERIFY(dialog->isAncestorOf(QApplication::focusWidget()));
        // The tab order is taken from the whole window, not from the dialog, so a control of the
        // page behind that could still be reached would show up here.
        for (QWidget *widget : tabOrder(&home.window))
            QVERIFY(dialog->isAncestorOf(widget));
        QVERIFY(accessibilityProblems(dialog).isEmpty());
    }
};

// Creates the QApplication and runs the slots. The .moc file is included after it because a class
// with Q_OBJECT that is defined in a .cpp file needs its generated code in the same file.
QTEST_MAIN(TestHomePage)
#include "test_home_page.moc"
