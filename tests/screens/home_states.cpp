/*
 * Lists the states of the home page: with and without vehicles, with the user window open, and
 * with the logout dialog over different stages of the work. The page is made first and moved
 * through its steps by the controllers; the windows on top are opened by real clicks afterwards,
 * when the page is shown. The account loading defined here is shared with the other state files.
 */
#include "pages/home_page.h"
#include "screen_driver.h"
#include "screen_state.h"

void loadLocalAccount(ScreenContext &screens)
{
    screens.loadLocalAccount();
}

namespace {

QWidget *home(ScreenContext &screens)
{
    loadLocalAccount(screens);
    return new HomePage(screens.context());
}

// The logout dialog as it shows on the last step in the given state.
ScreenState logoutState(const QString &name, std::function<void(MivraViewsController &)> state)
{
    return {name,
            [state](ScreenContext &screens) {
                QWidget *page = home(screens);
                // The download of the first vehicle's first update runs behind the dialog.
                screens.chooseVehicle(screens.updates.session->vehicles().first().vin());
                screens.chooseUpdate(0);
                // From the vehicles, three moves lead over the map step and the USB step to the
                // last one.
                screens.stepper.next();
                screens.stepper.next();
                screens.stepper.next();
                // Applied after the moves, so it changes a download that belongs to the last step
                // already.
                state(screens.views);
                return page;
            },
            [](ScreenContext &, QWidget *page) {
                ScreenDriver::click(ScreenDriver::find(page, QStringLiteral("userButton")));
                // The logout button is looked up after the first click, because it belongs to the
                // window that click opens.
                ScreenDriver::click(ScreenDriver::find(page, QStringLiteral("logoutButton")));
            }};
}

} // namespace

QList<ScreenState> homeStates()
{
    return {
        {QStringLiteral("home-vehicles"), home, {}},
        {QStringLiteral("home-no-vehicles"),
         [](ScreenContext &screens) { return new HomePage(screens.context()); },
         {}},
        {QStringLiteral("home-user-window"), home,
         [](ScreenContext &, QWidget *page) {
             ScreenDriver::click(ScreenDriver::find(page, QStringLiteral("userButton")));
         }},
        {QStringLiteral("home-logout-plain"), home,
         [](ScreenContext &, QWidget *page) {
             ScreenDriver::click(ScreenDriver::find(page, QStringLiteral("userButton")));
             ScreenDriver::click(ScreenDriver::find(page, QStringLiteral("logoutButton")));
         }},
        logoutState(QStringLiteral("home-logout-download"), [](MivraViewsController &) {}),
        logoutState(QStringLiteral("home-logout-verify"), [](MivraViewsController &v) { v.startFileValidation(); }),
        logoutState(QStringLiteral("home-logout-copy"), [](MivraViewsController &v) { v.finishDownload(); }),
    };
}
