/*
 * Builds the states that show the keyboard's focus on one control of the welcome page or the map
 * step. Each state pairs a function that makes the page with a step that tabs to the control; the
 * caller runs that step only once the page sits in a shown window, which the focus needs.
 */
#include "pages/home_page.h"
#include "pages/welcome_page.h"
#include "screen_driver.h"
#include "screen_state.h"

namespace {

QWidget *welcome(ScreenContext &screens)
{
    return new WelcomePage(screens.context());
}

// The map step of the first vehicle, its first update chosen.
QWidget *mapStep(ScreenContext &screens)
{
    loadLocalAccount(screens);
    auto *page = new HomePage(screens.context());
    // The account has to be loaded by now, because first() needs a list with at least one vehicle.
    screens.chooseVehicle(screens.updates.session->vehicles().first().vin());
    screens.stepper.next();
    screens.chooseUpdate(0);
    return page;
}

// The page with the keyboard's focus on the control named, reached by Tab.
ScreenState focusOn(const QString &name, std::function<QWidget *(ScreenContext &)> make, const QString &control)
{
    // The control's name is captured by value, since the step runs long after this function has
    // returned.
    return {QStringLiteral("focus-") + name, std::move(make),
            [control](ScreenContext &, QWidget *page) { ScreenDriver::tabTo(page->window(), control); }};
}

} // namespace

QList<ScreenState> focusStates()
{
    return {
        focusOn(QStringLiteral("welcome-sign-in"), welcome, QStringLiteral("signInButton")),
        focusOn(QStringLiteral("welcome-language"), welcome, QStringLiteral("languageButton")),
        focusOn(QStringLiteral("map-card"), mapStep, QStringLiteral("mapCard_0")),
        focusOn(QStringLiteral("map-back"), mapStep, QStringLiteral("previousButton")),
        focusOn(QStringLiteral("map-next"), mapStep, QStringLiteral("nextButton")),
    };
}
