/*
 * Builds the pictures of the engineering mode: the search page in its idle, filled and error
 * forms, and the home pages that follow a search. The search page states drive the real controls.
 * The home page states skip it and load the session straight into the context, then move the
 * stepper by hand, so whatever the search page would have set must be set here before the page is
 * created.
 */
#include "service/engineering_session_loader.h"
#include "pages/engineering_home_page.h"
#include "pages/engineering_page.h"
#include "pages/home_page.h"
#include "screen_driver.h"
#include "screen_state.h"
#include "controls/car_image_widget.h"
#include "views/map_view.h"

#include <QComboBox>

namespace {

QWidget *engineering(ScreenContext &screens)
{
    return new EngineeringPage(screens.context());
}

// Types into a field of the page and presses its search button.
void search(QWidget *page, const QString &field, const QString &text)
{
    // Both controls are found by one stem: "gcid" gives gcidField and gcidSearchButton.
    ScreenDriver::type(ScreenDriver::find(page, field + QStringLiteral("Field")), text);
    ScreenDriver::click(ScreenDriver::find(page, field + QStringLiteral("SearchButton")));
    // Waits for an error message, so this suits searches that are meant to fail; one that succeeds
    // would sit out the 3000 ms. The cast requires the page to be an EngineeringPage.
    ScreenDriver::waitFor(
        [page] { return !static_cast<EngineeringPage *>(page)->body()->state().errorMessage.isEmpty(); }, 3000);
}

// Waits for the pictures and the map step's folder check.
void settle(QWidget *page)
{
    // The children are collected anew on each poll, so pictures and maps added meanwhile are
    // waited for too. A page without any passes at once.
    ScreenDriver::waitFor([page] {
        for (const MapView *map : page->findChildren<MapView *>())
            if (map->isCheckingFolder())
                return false;
        for (const CarImageWidget *picture : page->findChildren<CarImageWidget *>())
            if (picture->isLoading())
                return false;
        return true;
    });
    QTest::qWait(100);
}

Logger &logger()
{
    return Logger::get(QStringLiteral("EngineeringScreens"));
}

// The engineering home page after the local application number's search.
QWidget *engineeringHome(ScreenContext &screens)
{
    EngineeringSessionLoader loader(screens.integration, logger());
    // Awaited before going on: the loader is a local object, and the page below reads the updates
    // this fills.
    await(loader.loadByApplicationNumber(FileIntegrationService::engineeringApplicationNumber, QStringLiteral("eng-1"),
                                         QStringLiteral("EMEA"), &screens.updates));
    // Back to the first step, from which the states below count their moves: one for the map, two
    // for the download.
    screens.stepper.reset(3);
    // As the engineering page leaves it.
    screens.updates.userInfo = UserInfo{BusinessPartner{QStringLiteral("eng-1"), QStringLiteral("MIVRA"),
                                                        QStringLiteral("Engineering"), QString()},
                                        UserAccount{}};
    return new EngineeringHomePage(screens.context());
}

} // namespace

QList<ScreenState> engineeringStates()
{
    return {
        {QStringLiteral("engineering-idle"), engineering, {}},
        {QStringLiteral("engineering-filled"), engineering,
         [](ScreenContext &, QWidget *page) {
             // Both fields are filled but no search button is pressed, so no result or error
             // appears.
             ScreenDriver::type(ScreenDriver::find(page, QStringLiteral("gcidField")),
                                FileIntegrationService::engineeringGcid);
             ScreenDriver::type(ScreenDriver::find(page, QStringLiteral("applicationNumberField")),
                                FileIntegrationService::engineeringApplicationNumber);
         }},
        {QStringLiteral("engineering-gcid-format"), engineering,
         [](ScreenContext &, QWidget *page) { search(page, QStringLiteral("gcid"), QStringLiteral("c320a469-4134")); }},
        {QStringLiteral("engineering-an-not-found"), engineering,
         [](ScreenContext &, QWidget *page) {
             search(page, QStringLiteral("applicationNumber"), QStringLiteral("0120"));
         }},
        {QStringLiteral("engineering-region-cn"), engineering,
         [](ScreenContext &, QWidget *page) {
             auto *selector = ScreenDriver::find<QComboBox>(page, QStringLiteral("regionSelector"));
             // The key goes to the focused selector and moves it one entry down, so the region
             // shown depends on the order of the list.
             selector->setFocus();
             ScreenDriver::key(selector, Qt::Key_Down);
         }},
        {QStringLiteral("engineering-language"), engineering,
         [](ScreenContext &, QWidget *page) {
             ScreenDriver::click(ScreenDriver::find(page, QStringLiteral("languageButton")));
         }},
        // The customer workflow after a customer-id search: the three vehicles
        // whose updates failed, the last one carrying the text of a 503.
        {QStringLiteral("engineering-customer-home"),
         [](ScreenContext &screens) {
             EngineeringSessionLoader loader(screens.integration, logger());
             await(loader.loadByGcid(FileIntegrationService::engineeringGcid, QStringLiteral("eng-1"),
                                     QStringLiteral("EMEA"), &screens.updates));
             const QList<Vehicle> vehicles = screens.updates.session->vehicles();
             // Drops the first five vehicles and keeps the session id: of eight, those at index 5,
             // 6 and 7 remain. It has to happen before the page is built from the context.
             screens.updates.session = MivraSession(screens.updates.session->sessionId(), vehicles.mid(5));
             return new HomePage(screens.context());
         },
         [](ScreenContext &, QWidget *page) { settle(page); }},
        {QStringLiteral("engineering-home-vehicle"), engineeringHome,
         [](ScreenContext &, QWidget *page) { settle(page); }},
        {QStringLiteral("engineering-home-map"), engineeringHome,
         [](ScreenContext &screens, QWidget *page) {
             // The vehicle is chosen before moving on, since the map step shows the updates of the
             // selected one.
             screens.chooseVehicle(FileIntegrationService::applicationNumberVin);
             screens.stepper.next();
             // Called after the move, so that it covers the folder check of the map step and not
             // just the pictures of the first one.
             settle(page);
         }},
        {QStringLiteral("engineering-home-download"), engineeringHome,
         [](ScreenContext &screens, QWidget *) {
             screens.chooseVehicle(FileIntegrationService::applicationNumberVin);
             screens.chooseUpdate(0);
             screens.stepper.next();
             screens.stepper.next();
         }},
        {QStringLiteral("engineering-home-completed"), engineeringHome,
         [](ScreenContext &screens, QWidget *) {
             screens.chooseVehicle(FileIntegrationService::applicationNumberVin);
             screens.chooseUpdate(0);
             screens.stepper.next();
             screens.stepper.next();
             // The finished download alone completes this workflow: no stick is selected and no
             // copy reported.
             screens.views.finishDownload();
         }},
        {QStringLiteral("engineering-home-user-window"), engineeringHome,
         [](ScreenContext &, QWidget *page) {
             ScreenDriver::click(ScreenDriver::find(page, QStringLiteral("userButton")));
         }},
    };
}
