/*
 * Drives the download workflow to its end and checks the page shown there: the closing message,
 * the unlock code, the summary table, the removal of the downloaded package and the buttons. Most
 * tests build a ScreenContext, bring it to the finished state with finish(), and only then
 * construct the page, because the page reads its state from that context. The package test skips
 * the workflow and sets the settings and the selected update directly. LogCollector is created
 * before the page wherever log lines are checked, so that lines written during construction are
 * caught.
 */
#include "controls/details_table.h"
#include "controls/unlock_code.h"
#include "fit_report.h"
#include "log_collector.h"
#include "pages/home_page.h"
#include "main/main_window.h"
#include "pages/process_completed_page.h"
#include "screen_context.h"
#include "screen_driver.h"
#include "test_files.h"
#include "themes/theme_fonts.h"

#include <QtTest>

using namespace ScreenDriver;

namespace {

const QString estate = QStringLiteral("WORV3GF05NK482913"); // activation file on the stick
const QString hybrid = QStringLiteral("WORVX5E78PL210447"); // code typed in on the head unit
const QString tourer = QStringLiteral("WZRVHM4A2RP055186"); // no activation at all

// Only the name varies. The mount path is fixed because a stick without a name is expected to
// appear in the summary under that path.
StorageDevice stick(std::optional<QString> name)
{
    return StorageDevice(std::move(name), QStringLiteral("/media/stick"), QStringLiteral("exFAT"), 32'000'000'000LL,
                         31'000'000'000LL, USBStatus::allGood, true, QStringLiteral("usb"));
}

// The workflow state once the vehicle's first update is on the stick.
void finish(ScreenContext &screens, const QString &vin, std::optional<QString> stickName = QStringLiteral("MAPSTICK"))
{
    screens.chooseVehicle(vin);
    screens.chooseUpdate(0);
    screens.views.toggleUsbSelection(stick(std::move(stickName)));
    // The three moves count from the current step, so a second call needs the stepper back at its
    // start, as buttons() checks before it calls finish() again.
    screens.stepper.next();
    screens.stepper.next();
    screens.stepper.next();
    screens.views.finishDownload();
    screens.views.finishCopy();
}

} // namespace

class TestProcessCompletedPage : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before all tests. The widths of texts, and with them the fit checks further down,
    // depend on which fonts are loaded.
    void initTestCase() { loadThemeFonts(); }

    void activationByInputMode_data()
    {
        QTest::addColumn<QString>("vin");
        QTest::addColumn<QString>("code"); // empty: no unlock code shown
        QTest::addColumn<QString>("messageKey");
        QTest::newRow("hmi") << hybrid << "7Q4K-M2XP-9WZL"
                             << "finalMessageHmi";
        QTest::newRow("usb") << estate << ""
                             << "finalMessageInstruction";
        QTest::newRow("none") << tourer << ""
                              << "finalMessageInstruction";
    }

    void activationByInputMode()
    {
        QFETCH(QString, vin);
        QFETCH(QString, code);
        QFETCH(QString, messageKey);
        ScreenContext screens;
        screens.loadLocalAccount();
        finish(screens, vin);
        // Created after finish() and before the page, so the collected text, including the check
        // that the code stays out of it, covers what is logged from the page's construction on.
        LogCollector logs;
        ProcessCompletedPage page(screens.context(), {});
        QVERIFY(logs.contains(R"(INFO ProcessCompletedPage - Reached "Download Completed" page.)"));
        QCOMPARE(find<QLabel>(&page, "finalMessage")->text(), translate(messageKey, {{"brand", "ORVO"}}));
        auto *unlock = page.findChild<UnlockCode *>();
        // The widget must be absent, not merely empty, when no code is expected: the "usb" and
        // "none" rows have an empty code and so require a null pointer here.
        QCOMPARE(unlock != nullptr, !code.isEmpty());
        if (unlock) {
            QCOMPARE(unlock->code(), code);
            // The code can be selected and copied.
            const auto flags = find<QLabel>(&page, "unlockCodeValue")->textInteractionFlags();
            QVERIFY(flags.testFlag(Qt::TextSelectableByMouse) && flags.testFlag(Qt::TextSelectableByKeyboard));
        }
        // The activation code never reaches the log.
        QVERIFY(!logs.text().contains("7Q4K-M2XP-9WZL"));
    }

    void summaryNamesTheChoices_data()
    {
        QTest::addColumn<std::optional<QString>>("stickName");
        QTest::addColumn<QString>("shown");
        QTest::newRow("named stick") << std::optional<QString>("MAPSTICK") << "MAPSTICK";
        // Without a name the summary falls back to the mount path set in stick().
        QTest::newRow("nameless stick") << std::optional<QString>() << "/media/stick";
    }

    void summaryNamesTheChoices()
    {
        QFETCH(std::optional<QString>, stickName);
        QFETCH(QString, shown);
        ScreenContext screens;
        screens.loadLocalAccount();
        finish(screens, estate, stickName);
        ProcessCompletedPage page(screens.context(), {});
        auto *table = page.findChild<DetailsTable *>();
        QCOMPARE(table->value(0), "ORVO Orvo 3 Touring (WORV3GF05NK482913)");
        QCOMPARE(table->value(1), "Navigation Map EUROPE 2025-10");
        QCOMPARE(table->value(2), shown);
    }

    void summaryShowsEveryValueWhole_data()
    {
        QTest::addColumn<QString>("brand");
        QTest::addColumn<QString>("language");
        QTest::newRow("YEMO, Russian") << "YEMO"
                                       << "ru";
        QTest::newRow("ORVO, Russian") << "ORVO"
                                       << "ru";
        QTest::newRow("YEMO, German") << "YEMO"
                                      << "de";
        QTest::newRow("ZIREVAVOZUZ, Greek") << "ZIREVAVOZUZ"
                                            << "el";
    }

    // Long row names leave the values less room: a value wraps and its row
    // grows, so the vehicle's VIN stays in view.
    void summaryShowsEveryValueWhole()
    {
        QFETCH(QString, brand);
        QFETCH(QString, language);
        ScreenContext screens(brand);
        // Set before the page is built, so that the row names, whose length takes room from the
        // values, are in this language from the first layout.
        screens.translations.setLanguage(language);
        screens.loadLocalAccount();
        finish(screens, estate);
        MainWindow window(brand + QStringLiteral(" Download Manager"));
        auto *page = new ProcessCompletedPage(screens.context(), {});
        window.setPage(page);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // A wrapped value makes its row grow, which posts another layout request. The wait and the
        // forced delivery let these settle; measuring earlier could report sizes from before the
        // wrap.
        QTest::qWait(50);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const QStringList problems = FitReport::overflowing(&window);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
        QVERIFY(page->findChild<DetailsTable *>()->value(0).endsWith(QStringLiteral("(WORV3GF05NK482913)")));
    }

    // The package goes unless the user keeps files, once however often the
    // page is built; a missing one is only logged, and nothing outside the
    // download folder is ever touched.
    void downloadedPackage_data()
    {
        QTest::addColumn<bool>("keep");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<bool>("present");
        QTest::addColumn<bool>("removed");
        QTest::addColumn<QString>("lastLine"); // with %1 for the path
        // An empty last line means that no line about the package may be logged at all.
        QTest::newRow("kept") << true << "NAVI.zip" << true << false << "";
        QTest::newRow("removed") << false << "NAVI.zip" << true << true
                                 << "INFO ProcessCompletedPage - Deleted downloaded map.";
        QTest::newRow("already gone") << false << "NAVI.zip" << false << false
                                      << "WARNING ProcessCompletedPage - Downloaded map at %1 was not found.";
        QTest::newRow("name leaving the folder") << false << "../NAVI.zip" << true << false
                                                 << "SEVERE ProcessCompletedPage - Error deleting downloaded map.";
    }

    void downloadedPackage()
    {
        QFETCH(bool, keep);
        QFETCH(QString, fileName);
        QFETCH(bool, present);
        QFETCH(bool, removed);
        QFETCH(QString, lastLine);
        ScreenContext screens;
        QTemporaryDir downloads;
        // The download folder lies one level inside the temporary directory. "../NAVI.zip"
        // therefore names a file outside the download folder that is still cleaned up with the
        // directory.
        QDir(downloads.path()).mkdir("folder");
        const QString folder = downloads.filePath("folder");
        const QString path = QDir(folder).filePath(fileName);
        if (present)
            QVERIFY(writeFile(path, "package"));
        // Both settings are stored before the page is built, since the page starts dealing with
        // the package without any further call.
        await(screens.tallo->setPath(folder));
        await(screens.tallo->setKeepDownloadOption(keep));
        const FullUpdate update("Map", fileName, "https://cdn/x.zip", 7, "00", true);
        screens.views.toggleMapSelection(0, update);
        LogCollector logs;
        ProcessCompletedPage page(screens.context(), {});
        if (lastLine.isEmpty()) {
            // There is no event to wait for when nothing should happen, so a fixed pause gives a
            // wrong deletion time to show. The filter word "map" leaves out the line about
            // reaching the page, which is logged in every case.
            QTest::qWait(200);
            QVERIFY(logs.lines().filter("map").isEmpty());
        } else {
            // Uses replace() because most rows have no %1, and QString::arg() would print a
            // warning for those.
            const QString expected = QString(lastLine).replace("%1", QDir::toNativeSeparators(path));
            // The removal may finish after the constructor has returned, so the expected line is
            // polled for.
            QVERIFY(waitFor([&] { return !logs.lines().isEmpty() && logs.lines().last() == expected; }));
        }
        // For the name that leaves the folder this gives true && !false, so the file must still
        // exist; for "already gone" it gives false.
        QCOMPARE(QFile::exists(path), present && !removed);
        if (removed)
            QVERIFY(logs.contains("INFO ProcessCompletedPage - Downloaded map will be deleted at " + path + " ."));
        // Built again (a new language): nothing more is removed or logged.
        const qsizetype seen = logs.lines().size();
        ProcessCompletedPage again(screens.context(), {});
        QTest::qWait(200);
        QVERIFY(logs.lines().mid(seen).filter("map").isEmpty());
    }

    void buttons()
    {
        ScreenContext screens;
        screens.loadLocalAccount();
        // With a single vehicle left, starting over selects index 0 again without a click, which
        // is checked below.
        screens.keepOnlyVehicle(hybrid);
        HomePage home(screens.context());
        home.show();
        finish(screens, hybrid);
        auto *completed = findVisible<ProcessCompletedPage>(&home, "ProcessCompletedPage");
        QVERIFY(completed);
        // Set to true so that the close button has something to clear; otherwise the last check of
        // this test would prove nothing.
        screens.window.preventClose = true;

        click(find(completed, "InstallationInstructionsButton"));
        QVERIFY(home.state().helpOpen);
        // Closes the help again before the test goes on to the next button.
        home.frame()->toggleHelp();

        // Start over: the vehicle step with nothing chosen, then the lone vehicle chosen again.
        click(find(completed, "startOverButton"));
        QCOMPARE(screens.stepper.currentStep(), 0);
        QVERIFY(!screens.views.downloadFinished() && !screens.views.copyFinished());
        QCOMPARE(screens.views.phase(), WorkflowPhase::downloading);
        QVERIFY(screens.views.selectedUsbPath.isEmpty());
        QCOMPARE(screens.views.selectedMapIndex, -1);
        // The reselection comes some time after the click, unlike the cleared stick and map above,
        // which are checked at once.
        QVERIFY(waitFor([&] { return screens.views.selectedVehicleIndex == 0; }));
        QVERIFY(home.nextButtonController().isEnabled());
        QVERIFY(waitFor([&] { return !findVisible<ProcessCompletedPage>(&home, "ProcessCompletedPage"); }));

        finish(screens, hybrid);
        // Looked up again because starting over removed the first page, so the old pointer must
        // not be used.
        completed = findVisible<ProcessCompletedPage>(&home, "ProcessCompletedPage");
        click(find(completed, "closeAppButton"));
        QCOMPARE(screens.window.closed, 1);
        QVERIFY(!screens.window.preventClose);
    }
};

QTEST_MAIN(TestProcessCompletedPage)
#include "test_process_completed_page.moc"
