/*
 * Builds a MivraButton with the outlined theme; sizes, label and action come from the caller's
 * options unchanged.
 */
#include "components/mivra_outlined_button.h"

MivraOutlinedButton::MivraOutlinedButton(const ThemeController &themeController, Options options,
                                         MivraButtonController *controller, QWidget *parent)
    : MivraButton(ButtonThemeBuilder::outlinedButtonTheme(themeController), std::move(options), controller, parent)
{
}
