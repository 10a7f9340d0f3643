/*
 * Drives the map step of the home page and checks which updates can be chosen, what their cards
 * show and when the next button works. The page tests build a MapStep, which fakes the disks,
 * stores the download folder, chooses a vehicle and moves the stepper to the map. The folder check
 * runs asynchronously, so results are read after settle(). One check result is then followed
 * through the places it reaches: the card, the selected index in the shared view state, the next
 * button and the log. The remaining tests build a single card by hand or call the size functions
 * directly.
 */
#include "fake_storage_devices.h"
#include "controls/mivra_card.h"
#include "log_collector.h"
#include "markup_texts.h"
#include "pages/home_page.h"
#include "screen_context.h"
#include "screen_driver.h"
#include "utils/file_size_converter.h"
#include "views/map_info_widget.h"
#include "views/map_view.h"
#include "views/mivra_map_card.h"
#include "views/recommended_stick_size.h"

#include <QPushButton>
#include <QtTest>

using namespace ScreenDriver;

namespace {

const QString estate = QStringLiteral("WORV3GF05NK482913"); // three updates of 41,946,508 bytes
const QString hybrid = QStringLiteral("WORVX5E78PL210447"); // one update
// Divided by 1024 three times this is about 0.039, which is why the cards are expected to show
// "0.04 GB".
constexpr qint64 packageSize = 41'946'508;

using Results = QList<int>;

// The home page on the map step of the vehicle, the download folder on a disk
// with that much free space (none: the disk's own), or on no disk at all.
struct MapStep
{
    ScreenContext screens;
    // Has to follow screens, because members are initialised in declaration order and this path
    // lies in its temporary directory.
    FakeStorageDevices devices{screens.dir.filePath("devices.json")};
    // Declared last so that it is destroyed first, while the screens whose context it was built
    // from still exist.
    std::unique_ptr<HomePage> home;

    MapStep(const QString &vin, const QString &folder, std::optional<qint64> free, bool disk = true)
    {
        screens.storageLibrary.local.reset(); // the disks of the device file
        // The one disk is mounted at "/", so an absolute folder path lies beneath it. Total and
        // free size are given together or left out together.
        if (disk)
            devices.set(
                {{"", "/", "ext4", free ? std::optional<qint64>(500'000'000'000LL) : std::nullopt, free, false}});
        screens.loadLocalAccount();
        // The folder is stored before the page exists, so the first check already runs against it.
        await(screens.tallo->setPath(folder.isEmpty() ? screens.dir.path() : folder));
        home = std::make_unique<HomePage>(screens.context());
        // The vehicle has to be chosen before the stepper moves on, since the map step shows the
        // updates of that vehicle.
        screens.chooseVehicle(vin);
        screens.stepper.next();
        settle();
    }

    // View and cards are looked up by object name at each call, so a test does not hold on to a
    // pointer across a new folder check.
    MapView *view() const { return find<MapView>(home.get(), "MapView"); }
    MivraCard *card(int index) const { return find<MivraCard>(home.get(), QStringLiteral("mapCard_%1").arg(index)); }
    bool settle() const
    {
        // Gives a check that is still queued the time to start. Without the pause
        // isCheckingFolder() could still be false from before, and the wait would end too early.
        QTest::qWait(10);
        return waitFor([this] { return !view()->isCheckingFolder(); });
    }
};

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills the table for the slot of
// the same name, which then runs once per row.
class TestMapView : public QObject
{
    Q_OBJECT

private slots:
    void eligibility_data()
    {
        QTest::addColumn<QString>("vin");
        QTest::addColumn<QString>("folder");             // "" the test's folder, else below it
        QTest::addColumn<std::optional<qint64>>("free"); // none: the disk's own
        QTest::addColumn<bool>("disk");                  // a local disk holds the folder
        QTest::addColumn<Results>("results");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("warning");
        // Stays empty on purpose: MapStep then writes no sizes into the device file.
        const std::optional<qint64> measured;
        const int ok = int(DownloadValidatorResult::dwnl_0), notWritable = int(DownloadValidatorResult::dwnl_1),
                  noSpace = int(DownloadValidatorResult::dwnl_4), noDisk = int(DownloadValidatorResult::dwnl_9);
        QTest::newRow("lone update that fits") << hybrid << "" << measured << true << Results{ok} << 0 << "";
        QTest::newRow("lone update without room") << hybrid << "" << std::optional<qint64>(1000) << true
                                                  << Results{noSpace} << -1 << "mapMessageErrorNoSpace";
        // The boundary is strict: 41,946,508 bytes free are refused for an update of 41,946,508
        // bytes, and the next row passes with 41,946,509.
        QTest::newRow("free space exactly the size") << hybrid << "" << std::optional<qint64>(packageSize) << true
                                                     << Results{noSpace} << -1 << "mapMessageErrorNoSpace";
        QTest::newRow("free space a byte more")
            << hybrid << "" << std::optional<qint64>(packageSize + 1) << true << Results{ok} << 0 << "";
        // With several updates that fit, none is chosen in advance, so the index stays -1. A lone
        // one that fits gets index 0 without a tap.
        QTest::newRow("three updates that fit") << estate << "" << measured << true << Results{ok, ok, ok} << -1 << "";
        QTest::newRow("three without room") << estate << "" << std::optional<qint64>(1000) << true
                                            << Results{noSpace, noSpace, noSpace} << -1 << "mapMessageErrorNoSpace";
        // The path lies below a fresh temporary directory and is never created. The updates share
        // the folder, so the same result is expected for all three.
        QTest::newRow("folder not writable")
            << estate << "missing/folder" << measured << true << Results{notWritable, notWritable, notWritable} << -1
            << "settingsDownloadsErrorNotWritable";
        // The folder itself exists here, as it is the test's own directory. The refusal therefore
        // comes from the missing disk and not from the folder.
        QTest::newRow("no disk holds the folder")
            << hybrid << "" << measured << false << Results{noDisk} << -1 << "settingsDownloadsErrorNotValid";
    }

    void eligibility()
    {
        QFETCH(QString, vin);
        QFETCH(QString, folder);
        QFETCH(std::optional<qint64>, free);
        QFETCH(bool, disk);
        QFETCH(Results, results);
        QFETCH(int, selected);
        QFETCH(QString, warning);
        QTemporaryDir downloads;
        // Must exist before the MapStep, because the lines checked at the end are logged while the
        // page is built and settles.
        LogCollector logs;
        MapStep step(vin, folder.isEmpty() ? QString() : downloads.filePath(folder), free, disk);
        Results shown;
        for (const auto result : step.view()->checkResults())
            shown << int(result);
        // Comparing whole lists also fixes the number of updates, so the loop below can ask for a
        // card per entry.
        QCOMPARE(shown, results);
        QCOMPARE(step.screens.views.selectedMapIndex, qint64(selected));
        QCOMPARE(step.home->nextButtonController().isEnabled(), selected >= 0);
        for (int i = 0; i < results.size(); ++i) {
            const bool fits = results.at(i) == int(DownloadValidatorResult::dwnl_0);
            // A lone update is never tappable: it is chosen, or it cannot be.
            const bool selectable = results.size() > 1 && fits;
            QCOMPARE(step.card(i)->isSelectable(), selectable);
            // The order of the conditions matters. A lone update that fits is not selectable but
            // is still shown as selected, because the index is tested first. Three that fit are
            // unselected, and those that do not fit are disabled.
            QCOMPARE(step.card(i)->selection(), i == selected ? CardSelection::selected
                                                : selectable  ? CardSelection::unselected
                                                              : CardSelection::disabled);
            const auto *info = step.card(i)->findChild<MapInfoWidget *>();
            QCOMPARE(info->warningText(), fits ? QString() : translate(warning, {{"brandService", "My Orvo"}}));
            QCOMPARE(info->sizeText(), "Size: 0.04 GB");
            QCOMPARE(info->stickSizeText(), translate("mapMessageUsbSize", {{"size", "16"}}));
        }
        if (!warning.isEmpty())
            QVERIFY(logs.contains("WARNING MapInfoWidget - Validation result: " + warning));
        // Counts the lines as well as finding them: three updates must give exactly three, so a
        // card built twice would fail here.
        QCOMPARE(logs.lines().filter("INFO MivraMapCard - Available maps: {name: Navigation Map").size(),
                 results.size());
    }

    // A first tap chooses a card and a second tap on the same card clears it. The next button has
    // to follow both, and also a choice that is lost because the folder changed.
    void tapsChooseAndClear()
    {
        MapStep step(estate, {}, std::nullopt);
        LogCollector logs;
        click(step.card(1));
        QCOMPARE(step.screens.views.selectedMapIndex, 1LL);
        QVERIFY(logs.contains(
            "INFO MivraMapCard - Map selected URL: https://127.0.0.1:18480/packages/NAVI_EU_2026_04.zip"));
        QVERIFY(step.home->nextButtonController().isEnabled());
        click(step.card(1));
        QCOMPARE(step.screens.views.selectedMapIndex, -1LL);
        QVERIFY(!step.home->nextButtonController().isEnabled());

        // The folder setting changes while the step is shown: the chosen update no longer fits.
        click(step.card(2));
        QTemporaryDir downloads;
        // The test changes just the stored path. The map step has to notice this by itself, check
        // again and drop the choice of index 2.
        await(step.screens.tallo->setPath(downloads.filePath("missing")));
        QVERIFY(step.settle());
        QCOMPARE(step.view()->checkResults().value(2), DownloadValidatorResult::dwnl_1);
        QCOMPARE(step.screens.views.selectedMapIndex, -1LL);
        QVERIFY(!step.home->nextButtonController().isEnabled());
        QVERIFY(!step.card(2)->isSelectable());
        // A folder that works again makes the cards usable again.
        await(step.screens.tallo->setPath(downloads.path()));
        QVERIFY(step.settle());
        QVERIFY(step.card(2)->isSelectable());
    }

    // A folder that refuses the updates offers another one in place: the
    // settings open on the folder, and the choice made there is checked at once.
    void folderErrorOffersAnotherFolder()
    {
        QTemporaryDir downloads;
        MapStep step(hybrid, downloads.filePath("missing"), std::nullopt);
        // findVisible() below needs widgets that are really on screen, and MapStep does not show
        // the page.
        step.home->show();
        QCOMPARE(step.view()->checkResults().value(0), DownloadValidatorResult::dwnl_1);
        auto *change = findVisible<QPushButton>(step.home.get(), "mapChangeFolder");
        QVERIFY(change);
        QCOMPARE(change->accessibleName(), translate("downloadButtonChooseFolder"));
        click(change);
        auto *another = findVisible<QAbstractButton>(step.home.get(), "changeDownloadFolderButton");
        QVERIFY(another);
        // Stands in for the folder dialog and must be set before the click that opens it.
        step.screens.chooser = [&](QWidget *, const QString &) { return downloads.path(); };
        click(another);
        // Waits for the new path first. Settling straight away could end on the state before the
        // change.
        QVERIFY(waitFor([&] { return step.screens.tallo->path() == downloads.path(); }));
        QVERIFY(step.settle());
        QCOMPARE(step.view()->checkResults().value(0), DownloadValidatorResult::dwnl_0);
        QVERIFY(!findVisible(step.home.get(), "mapChangeFolder"));
        QCOMPARE(step.screens.views.selectedMapIndex, 0LL); // the lone update that fits is chosen
    }

    // Coming back to a lone update that is already chosen keeps the stick choice.
    void returningKeepsLaterChoices()
    {
        MapStep step(hybrid, {}, std::nullopt);
        QCOMPARE(step.screens.views.selectedMapIndex, 0LL);
        // Put into the shared state directly, in place of a choice made on a later step of the
        // stepper.
        const StorageDevice stick("STICK", "/media/stick", "exFAT", 1'000'000'000LL, 1'000'000'000LL,
                                  USBStatus::allGood, true, "usb");
        step.screens.views.toggleUsbSelection(stick);
        step.screens.stepper.previous();
        step.screens.stepper.next();
        QVERIFY(step.settle());
        // Leaves time for a late, queued selection to run, so the comparisons below do not pass
        // just because they came early.
        QTest::qWait(20);
        QCOMPARE(step.screens.views.selectedMapIndex, 0LL);
        QCOMPARE(step.screens.views.selectedUsbPath, "/media/stick");
    }

    // An update's name comes from the backend: the card shows it as written and
    // loads nothing it names.
    void outsideTextShowsAsWritten_data() { addMarkupTextRows(); }

    void outsideTextShowsAsWritten()
    {
        QFETCH(QString, text);
        FifoTrap fifo;
        // The trap may change the row's text, so the comparisons below use the returned text and
        // not the one fetched.
        text = fifo.text(text);
        ScreenContext screens;
        // Built without a MapView, which lets the test give the update a name of its choice
        // without going through the backend.
        MivraMapCard mapCard(screens.context(),
                             FullUpdate(text, "NAVI_EU.zip", "https://cdn.example/NAVI_EU.zip", packageSize,
                                        "0123456789abcdef0123456789abcdef", true),
                             0, true, DownloadValidatorResult::dwnl_0);
        mapCard.show();
        QVERIFY(QTest::qWaitForWindowExposed(&mapCard));
        // Forces a full paint before the trap is asked, so whatever drawing the name would open
        // has been opened by then.
        mapCard.grab();
        QVERIFY(!fifo.opened());
        QCOMPARE(shownText(find<QLabel>(&mapCard, "mapName")), text);
        // The accessible name must carry the same unchanged text, followed by a comma and further
        // details.
        QVERIFY(mapCard.card()->accessibleName().startsWith(text + ", "));
    }

    void noUpdates()
    {
        // Created before the page, since the warning is logged while the map step comes up.
        LogCollector logs;
        MapStep step("WYEM7C31XML930251", {}, std::nullopt);
        QVERIFY(logs.contains("WARNING MapView - No map updates available."));
        QVERIFY(step.view()->checkResults().isEmpty());
        QVERIFY(!step.home->nextButtonController().isEnabled());
    }

    // Sizes in the running system's units (1024 here), two decimals; the stick
    // the update fills to less than 65 %.
    void sizes_data()
    {
        QTest::addColumn<std::optional<qint64>>("bytes");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("stick");
        QTest::newRow("the demo package") << std::optional<qint64>(packageSize) << "0.04 GB"
                                          << "16";
        QTest::newRow("5 GiB") << std::optional<qint64>(5'368'709'120LL) << "5.00 GB"
                               << "16";
        // 65 % of 16 GB is 10.4 GB, or 11,166,914,969.6 bytes. This row is just below that and
        // keeps the 16 stick. One byte more, in the next row, needs 32, although both sizes are
        // shown as 10.40.
        QTest::newRow("just below 10.4 GB") << std::optional<qint64>(11'166'914'969LL) << "10.40 GB"
                                            << "16";
        QTest::newRow("10.4 GB") << std::optional<qint64>(11'166'914'970LL) << "10.40 GB"
                                 << "32";
        // 665.6 GB is 65 % of 1024 GB, or 714,682,558,054.4 bytes. This size is just above it, and
        // the text falls back to a dash.
        QTest::newRow("665.6 GB: no stick") << std::optional<qint64>(714'682'558'055LL) << "665.60 GB"
                                            << "-";
        QTest::newRow("no update") << std::optional<qint64>() << ""
                                   << "-";
    }

    void sizes()
    {
        QFETCH(std::optional<qint64>, bytes);
        QFETCH(QString, shown);
        QFETCH(QString, stick);
        // formatGB() takes a plain number, so the row without an update checks the stick text
        // alone.
        if (bytes)
            QCOMPARE(FileSizeConverter("linux").formatGB(double(*bytes)), shown);
        QCOMPARE(recommendedStickSizeText(bytes), stick);
    }
};

// The class with Q_OBJECT is defined in this source file, so its generated moc code has to be
// included after it.
QTEST_MAIN(TestMapView)
#include "test_map_view.moc"
