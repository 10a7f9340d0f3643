/*
 * Lists the welcome page's screens for the screen tests, each as a name, a function that builds
 * the page and, except for the idle screen, a function that acts on it. The waiting and failed
 * screens first put a scripted sign-in into the context, then build the page, press its button and
 * wait for the status line.
 */
#include "pages/welcome_page.h"
#include "screen_driver.h"
#include "screen_state.h"

namespace {

// A sign-in that never answers, or fails at once.
class ScriptedAuth : public DevVuroService
{
public:
    explicit ScriptedAuth(bool fail) : _fail(fail) {}
    QCoro::Task<> startLoginProcess(std::optional<AuthToken>, std::optional<QDateTime>, QLocale,
                                    FailureCallback onFailure, SuccessCallback) override
    {
        // Without a failure the task ends with neither callback called, so the page hears no
        // outcome and stays waiting.
        if (_fail)
            onFailure();
        co_return;
    }

private:
    bool _fail;
};

QWidget *welcome(ScreenContext &screens)
{
    return new WelcomePage(screens.context());
}

} // namespace

QList<ScreenState> welcomeStates()
{
    auto signIn = [](bool fail) {
        return [fail](ScreenContext &screens, QWidget *page) {
            screens.auth = std::make_shared<ScriptedAuth>(fail);
            Q_UNUSED(page);
        };
    };
    auto press = [](QWidget *page) {
        ScreenDriver::click(ScreenDriver::find(page, QStringLiteral("signInButton")));
        ScreenDriver::waitFor([page] { return ScreenDriver::find(page, QStringLiteral("statusLine"))->isVisible(); });
    };
    return {
        {QStringLiteral("welcome-idle"), welcome, {}},
        {QStringLiteral("welcome-waiting"),
         [signIn](ScreenContext &screens) {
             // The service is set before the page is built from the context; the null page is
             // unused.
             signIn(false)(screens, nullptr);
             return welcome(screens);
         },
         [press](ScreenContext &, QWidget *page) { press(page); }},
        {QStringLiteral("welcome-failed"),
         [signIn](ScreenContext &screens) {
             signIn(true)(screens, nullptr);
             return welcome(screens);
         },
         [press](ScreenContext &, QWidget *page) { press(page); }},
        {QStringLiteral("welcome-language"), welcome,
         [](ScreenContext &, QWidget *page) {
             ScreenDriver::click(ScreenDriver::find(page, QStringLiteral("languageButton")));
         }},
    };
}
