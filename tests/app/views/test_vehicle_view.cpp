/*
 * Checks the vehicle step against the local account: what a card shows, which pictures load, and
 * how clicks and the default choice change the selection. A test fills a ScreenContext, builds a
 * view on it and then compares the widgets with the state in screens.updates and screens.views.
 * Cards carry the vehicle's position in the session in their object names, so a test that starts
 * from a VIN looks up the index first. VehicleView is enough for the cards alone; HomePage is used
 * where the default choice or the next button matters.
 */
#include "controls/warning_widget.h"
#include "log_collector.h"
#include "markup_texts.h"
#include "pages/home_page.h"
#include "screen_context.h"
#include "screen_driver.h"
#include "utils/brand_text.h"
#include "controls/car_image_widget.h"
#include "views/mivra_vehicle_card.h"
#include "views/vehicle_view.h"

#include <QtTest>

using namespace ScreenDriver;

namespace {

// Gives the position of the first vehicle with this VIN, or -1 when the session has none. The
// result goes into widget names, so a wrong VIN shows up later as a widget that is not found
// unless the caller checks for -1.
qsizetype indexOf(const ScreenContext &screens, const QString &vin)
{
    const auto &vehicles = screens.updates.session->vehicles();
    for (qsizetype i = 0; i < vehicles.size(); ++i)
        if (vehicles.at(i).vin() == vin)
            return i;
    return -1;
}

// The clickable card has its own object name, apart from the wrapper "mivraVehicleCard_N" that
// holds the sticker, the warning and the VIN label.
MivraCard *card(const QWidget *root, qsizetype index)
{
    return find<MivraCard>(root, QStringLiteral("vehicleCard_%1").arg(index));
}

} // namespace

// Qt Test runs the private slots in the order they are declared; a slot ending in _data fills the
// table for the slot of the same name, which then runs once per row.
class TestVehicleView : public QObject
{
    Q_OBJECT

private slots:
    // Every vehicle of the local account as its card shows it.
    void localAccountCards_data()
    {
        // The columns hold translation keys and not texts, so the rows do not depend on the
        // language in use.
        QTest::addColumn<QString>("vin");
        QTest::addColumn<int>("updates");
        QTest::addColumn<QString>("sticker"); // translation key, empty: none
        QTest::addColumn<QString>("error");   // translation key, empty: none
        QTest::addColumn<bool>("selectable");
        QTest::newRow("several updates, one new") << "WORV3GF05NK482913" << 3 << "tagUpdateAvailableOne"
                                                  << "" << true;
        QTest::newRow("one new update") << "WORVX5E78PL210447" << 1 << "tagUpdateAvailableOne"
                                        << "" << true;
        QTest::newRow("no updates") << "WYEM7C31XML930251" << 0 << "vehicleTagUpdateAvailableNone"
                                    << "" << false;
        // Two updates without a sticker: what makes a card selectable is the number of updates,
        // not whether one of them is new.
        QTest::newRow("updates, none new") << "WZRVHM4A2RP055186" << 2 << ""
                                           << "" << true;
        QTest::newRow("no update file") << "WORV1HB22LK774608" << 0 << "vehicleTagUpdateAvailableNone"
                                        << "" << false;
        // In the three error rows the sticker is empty although the count is 0: the error takes
        // the place of the "no updates" sticker.
        QTest::newRow("activation-code error") << "WORVZUN0ERR000001" << 0 << ""
                                               << "vehicleMessageErrorZUN" << false;
        QTest::newRow("Quarn error") << "WYEMQUARN00000002" << 0 << ""
                                     << "vehicleMessageErrorQUARN" << false;
        QTest::newRow("backend unavailable") << "WZRV503UNAVA00003" << 0 << ""
                                             << "vehicleMessageServiceUnavailable" << false;
    }

    void localAccountCards()
    {
        QFETCH(QString, vin);
        QFETCH(int, updates);
        QFETCH(QString, sticker);
        QFETCH(QString, error);
        QFETCH(bool, selectable);
        ScreenContext screens;
        screens.loadLocalAccount();
        VehicleView view(screens.context());
        const qsizetype index = indexOf(screens, vin);
        QVERIFY(index >= 0);
        // The values are worked out without a widget, so a failure here points to the data and one
        // further down to the display. The error is still a key at this stage; the widget shows
        // its translation.
        const VehicleCardValues values = VehicleView::cardValues(screens.updates, index);
        QCOMPARE(int(values.updatesCount), updates);
        QCOMPARE(values.errorMessage, error);
        QCOMPARE(values.isSelectable, selectable);

        auto *wrapper = find(&view, QStringLiteral("mivraVehicleCard_%1").arg(index));
        // The sticker and the warning exist only when there is something to show. A missing one
        // counts as an empty text, so one comparison covers both its absence and its wording.
        auto *shownSticker = wrapper->findChild<QLabel *>(QStringLiteral("highlightedSticker_%1").arg(index));
        QCOMPARE(shownSticker ? shownSticker->text() : QString(), sticker.isEmpty() ? QString() : translate(sticker));
        auto *warning = wrapper->findChild<WarningWidget *>("vehicleWarning");
        QCOMPARE(warning ? warning->text() : QString(),
                 error.isEmpty() ? QString() : translate(error, {{"brandService", getBrandService()}}));
        QCOMPARE(shownText(wrapper->findChild<QLabel *>("vehicleVin")), "VIN: " + vin);

        MivraCard *vehicleCard = card(&view, index);
        QCOMPARE(vehicleCard->selection(), selectable ? CardSelection::unselected : CardSelection::disabled);
        LogCollector logs;
        click(vehicleCard);
        // An index of -1 means that no vehicle is chosen. A click on a disabled card must leave
        // the index, the log and the card's state as they were.
        QCOMPARE(screens.views.selectedVehicleIndex, selectable ? qint64(index) : qint64(-1));
        QCOMPARE(logs.contains("INFO MivraVehicleCard - Selected Vehicle VIN: " + vin), selectable);
        QCOMPARE(vehicleCard->selection(), selectable ? CardSelection::selected : CardSelection::disabled);
    }

    // The pictures come over HTTP from the local build's server; an address
    // that fails and an absent one show the placeholder.
    void localAccountPictures()
    {
        ScreenContext screens;
        screens.loadLocalAccount();
        LogCollector logs;
        VehicleView view(screens.context());
        const auto pictures = view.findChildren<CarImageWidget *>();
        QCOMPARE(pictures.size(), 8);
        // Loading needs the event loop, and a picture's final state is known only once it has
        // stopped loading, so all of them are awaited before the placeholders are checked.
        QVERIFY(waitFor(
            [&] { return std::none_of(pictures.cbegin(), pictures.cend(), [](auto *p) { return p->isLoading(); }); }));
        for (qsizetype i = 0; i < 8; ++i) {
            const Vehicle &vehicle = screens.updates.session->vehicles().at(i);
            // Of the eight vehicles these two end with the placeholder; the other six must show a
            // real picture.
            const bool noPicture = vehicle.vin() == "WORV1HB22LK774608" || vehicle.vin() == "WZRV503UNAVA00003";
            const auto *picture = find(&view, QStringLiteral("mivraVehicleCard_%1").arg(i))
                                      ->findChild<CarImageWidget *>();
            QVERIFY2(picture->showsPlaceholder() == noPicture, qPrintable(vehicle.vin()));
            // The images are stored by VIN, and a vehicle that shows the placeholder must leave no
            // entry behind.
            QCOMPARE(screens.updates.vehicleImages.contains(vehicle.vin()), !noPicture);
        }
        // Two placeholders but a single warning: a failed request is logged, while a vehicle
        // without an address is no error.
        QCOMPARE(logs.count("WARNING CarImageWidget - Error retrieving vehicle image."), 1);
    }

    // Names and VINs come from the backend: the card shows them as written and
    // loads nothing they name.
    void outsideTextShowsAsWritten_data() { addMarkupTextRows(); }

    void outsideTextShowsAsWritten()
    {
        // The trap puts its own path into the row's text, so it must exist before the card is
        // built; opened() later tells whether something followed that path.
        QFETCH(QString, text);
        FifoTrap fifo;
        text = fifo.text(text);
        ScreenContext screens;
        // The same text serves as VIN and as name, so both labels and the accessible name are
        // tested with one card.
        MivraVehicleCard vehicleCard(screens.context(), Vehicle(text, "ORVO", text), 1, 0, true, QString(), true);
        vehicleCard.show();
        QVERIFY(QTest::qWaitForWindowExposed(&vehicleCard));
        // Rich text fetches what it names when it is laid out or painted. Showing and grabbing the
        // card forces both, without which the check of the trap would prove nothing.
        vehicleCard.grab();
        QVERIFY(!fifo.opened());
        QCOMPARE(shownText(find<QLabel>(&vehicleCard, "vehicleName")), "ORVO " + text);
        QCOMPARE(shownText(find<QLabel>(&vehicleCard, "vehicleVin")), "VIN: " + text);
        QVERIFY(vehicleCard.card()->accessibleName().startsWith("ORVO " + text + ", VIN: " + text));
    }

    // A lone vehicle is chosen by itself only when it has updates and no error;
    // a chosen lone vehicle ignores taps.
    void loneVehicle_data()
    {
        QTest::addColumn<QString>("vin");
        QTest::addColumn<bool>("chosen");
        QTest::newRow("several updates") << "WORV3GF05NK482913" << true;
        QTest::newRow("no updates") << "WYEM7C31XML930251" << false;
        QTest::newRow("no update file") << "WORV1HB22LK774608" << false;
        QTest::newRow("error") << "WORVZUN0ERR000001" << false;
    }

    void loneVehicle()
    {
        QFETCH(QString, vin);
        QFETCH(bool, chosen);
        ScreenContext screens;
        screens.loadLocalAccount();
        screens.keepOnlyVehicle(vin);
        HomePage home(screens.context());
        // The spy comes after the page and is still in time, because the default choice is made
        // from the event loop, which first runs again in wait().
        QSignalSpy changes(&screens.views, &MivraViewsController::changed);
        QVERIFY(changes.wait(2000)); // the default is applied after the step appears, even when it changes nothing
        // With one vehicle left its index can only be 0, whatever its place in the full account
        // was.
        QCOMPARE(screens.views.selectedVehicleIndex, chosen ? 0LL : -1LL);
        QCOMPARE(home.nextButtonController().isEnabled(), chosen);
        QCOMPARE(card(&home, 0)->selection(), chosen ? CardSelection::selected : CardSelection::disabled);
        // The click must change nothing in either case: a chosen lone vehicle stays chosen, where
        // one among several would be cleared, and a disabled one stays unchosen.
        click(card(&home, 0));
        QCOMPARE(screens.views.selectedVehicleIndex, chosen ? 0LL : -1LL);
    }

    void tapsChooseAndClear()
    {
        ScreenContext screens;
        screens.loadLocalAccount();
        HomePage home(screens.context());
        // Gives a default choice time to be made; checked at once, -1 could just mean that it was
        // too early.
        QTest::qWait(50);
        QCOMPARE(screens.views.selectedVehicleIndex, -1); // several vehicles: nothing by default
        click(card(&home, 0));
        QCOMPARE(screens.views.selectedVehicleIndex, 0);
        QVERIFY(home.nextButtonController().isEnabled());
        click(card(&home, 0));
        QCOMPARE(screens.views.selectedVehicleIndex, -1);
        QVERIFY(!home.nextButtonController().isEnabled());

        click(card(&home, 0));
        // An update has to be chosen before the vehicle changes, or the later check that it was
        // cleared would pass without any clearing.
        screens.chooseUpdate(1);
        click(card(&home, 1));
        QCOMPARE(screens.views.selectedVehicleIndex, 1);
        QCOMPARE(card(&home, 0)->selection(), CardSelection::unselected);
        QCOMPARE(screens.views.selectedMapIndex, -1); // another vehicle clears the update

        // Back on the vehicle step later, the choice and the later ones stay.
        screens.chooseUpdate(0);
        // Leaving the step and coming back makes it appear again, which is when a default is
        // applied. The wait lets that happen before the choices are compared: vehicle 1 and update
        // 0 must both survive it.
        screens.stepper.next();
        screens.stepper.previous();
        QTest::qWait(50);
        QCOMPARE(screens.views.selectedVehicleIndex, 1);
        QCOMPARE(screens.views.selectedMapIndex, 0);
    }

    // A vehicle's error entry is a translation key (the customer search) or,
    // from the engineering search, the text itself: the card shows the key's
    // text in the current language, and a text as it is.
    void errorEntryKeyOrText_data()
    {
        QTest::addColumn<bool>("storedAsText");
        QTest::addColumn<QString>("language");
        QTest::newRow("key") << false << "en";
        QTest::newRow("key, another language") << false << "de";
        QTest::newRow("text") << true << "en";
        QTest::newRow("text, shown after a language change") << true << "de";
    }

    void errorEntryKeyOrText()
    {
        QFETCH(bool, storedAsText);
        QFETCH(QString, language);
        ScreenContext screens;
        screens.loadLocalAccount();
        const QString vin = "WORV3GF05NK482913";
        const QHash<QString, QString> brandService{{"brandService", getBrandService()}};
        // Translated before the language changes, so in the last row the stored text stays in the
        // earlier language while the program is already in German.
        const QString text = translate("vehicleMessageServiceUnavailable", brandService);
        // This vehicle has three updates and is selectable in localAccountCards(), so the disabled
        // card at the end is the work of the error entry alone. The entry must be there before the
        // view is built.
        screens.updates.vehicleErrors[vin] = storedAsText ? text : QStringLiteral("vehicleMessageServiceUnavailable");
        screens.translations.setLanguage(language);
        VehicleView view(screens.context());
        const qsizetype index = indexOf(screens, vin);
        auto *warning = find(&view, QStringLiteral("mivraVehicleCard_%1").arg(index))
                            ->findChild<WarningWidget *>("vehicleWarning");
        QVERIFY(warning);
        // For a key, translate() is called again here, after the switch, and gives the text in the
        // new language.
        QCOMPARE(warning->text(), storedAsText ? text : translate("vehicleMessageServiceUnavailable", brandService));
        // A brace left in the text would be a placeholder that got no value.
        QVERIFY(!warning->text().contains('{'));
        QCOMPARE(card(&view, index)->selection(), CardSelection::disabled);
    }

    void messages()
    {
        ScreenContext screens;
        // The warning is written while the view is being built, so the collector has to exist
        // before it.
        LogCollector logs;
        VehicleView empty(screens.context());
        QVERIFY(logs.contains("WARNING VehicleView - No vehicles."));
        // The view is not shown yet, so isVisible() would be false for both messages;
        // isVisibleTo() tells what would be seen once it is.
        QVERIFY(find(&empty, "EmptyVehicleListMessage")->isVisibleTo(&empty));
        QVERIFY(!find(&empty, "DefaultErrorMessage")->isVisibleTo(&empty));

        // A view reads this flag when it is built, which is why the error case needs a second
        // view.
        screens.views.loadingError = true;
        VehicleView failed(screens.context());
        QVERIFY(find(&failed, "DefaultErrorMessage")->isVisibleTo(&failed));
        const QStringList lines = [&] {
            QStringList texts;
            for (auto *line : find(&failed, "DefaultErrorMessage")->findChildren<QLabel *>("stepMessageLine"))
                texts << line->text();
            return texts;
        }();
        QCOMPARE(lines,
                 QStringList{translate("vehicleMessageServiceUnavailable", {{"brandService", getBrandService()}})});

        // Shown in the window, every line gets the height its wrapped text needs.
        empty.resize(1024, 450);
        // Labels get their real sizes from the layout when the window is shown, so the heights are
        // compared only after it is exposed.
        empty.show();
        QVERIFY(QTest::qWaitForWindowExposed(&empty));
        for (auto *line : find(&empty, "EmptyVehicleListMessage")->findChildren<QLabel *>("stepMessageLine"))
            QVERIFY2(line->height() >= line->heightForWidth(line->width()), qPrintable(line->text()));
    }
};

QTEST_MAIN(TestVehicleView)
#include "test_vehicle_view.moc"
