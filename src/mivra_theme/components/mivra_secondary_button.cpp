/*
 * Builds a MivraButton with the secondary theme and fixed size limits.
 */
#include "components/mivra_secondary_button.h"

MivraSecondaryButton::MivraSecondaryButton(const ThemeController &themeController, Options options,
                                           MivraButtonController *controller, QWidget *parent)
    : MivraButton(ButtonThemeBuilder::secondaryButtonTheme(themeController), sized(std::move(options)), controller,
                  parent)
{
    setObjectName(QStringLiteral("GoToFirstStepButton"));
}

MivraButton::Options MivraSecondaryButton::sized(Options options)
{
    // Replaces limits set by the caller. Text 100 wide needs 132 and is raised to 180; text 250
    // wide needs 282 and is cut to 220.
    options.minWidth = 180;
    options.minHeight = 44;
    options.maxWidth = 220;
    options.maxHeight = 55;
    return options;
}
