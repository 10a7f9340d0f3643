/*
 * Holds the table that maps each button kind to its theme colour ids.
 */
#include "components/buttons_palette.h"

const QHash<QString, ButtonPaletteEntry> &buttonsPalette()
{
    using C = MivraColorId;
    using S = InteractionState;
    // Built once, on the first call, and then shared by reference. The values are positional and
    // must follow the field order of ButtonPaletteEntry. Only hovered and disabled have their own
    // backgrounds; ButtonThemeBuilder uses the plain background for other states.
    static const QHash<QString, ButtonPaletteEntry> palette{
        {QStringLiteral("primary"),
         {{{S::hovered, C::hover_primary_button}, {S::disabled, C::disabled_primary_button}},
          C::background_primary_button,
          C::app_bg,
          C::app_bg,
          C::background_primary_button}},
        {QStringLiteral("secondary"),
         {{{S::hovered, C::hover_secondary_button}, {S::disabled, C::disabled_secondary_button}},
          C::background_secondary_button,
          C::app_bg,
          C::app_bg,
          C::background_secondary_button}},
        {QStringLiteral("outlined"),
         {{{S::hovered, C::hover_tertiary_button}, {S::disabled, C::disabled_tertiary_button}},
          C::background_tertiary_button,
          C::foreground_tertiary_button,
          C::hovered_foreground_tertiary_button,
          C::border_tertiary_button}},
    };
    return palette;
}
