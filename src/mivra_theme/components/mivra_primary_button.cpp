/*
 * Builds a MivraButton with the primary theme; sizes, label and action come from the caller's
 * options unchanged.
 */
#include "components/mivra_primary_button.h"

MivraPrimaryButton::MivraPrimaryButton(const ThemeController &themeController, Options options,
                                       MivraButtonController *controller, QWidget *parent)
    : MivraButton(ButtonThemeBuilder::primaryButtonTheme(themeController), std::move(options), controller, parent)
{
}
