#pragma once

#include "components/buttons_palette.h"
#include "themes/theme_controller.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QSizeF>

#include <optional>

// How a button of one kind looks in a given state.
struct ButtonStyle
{
    QColor background;
    QColor foreground;
    std::optional<QColor> border; // absent: no outline
    double cornerRadius = 0;
    QFont textStyle;
    QSizeF minimumSize;
    std::optional<QSizeF> maximumSize;
};

// The colours, shape and sizes of one button kind from the active theme.
class ButtonThemeBuilder
{
public:
    ButtonThemeBuilder(ButtonPaletteEntry entry, bool hasBorder, const ThemeController &themeController)
        : _entry(std::move(entry)), _hasBorder(hasBorder), _themeController(themeController)
    {
    }

    static ButtonThemeBuilder primaryButtonTheme(const ThemeController &controller);
    static ButtonThemeBuilder secondaryButtonTheme(const ThemeController &controller);
    static ButtonThemeBuilder outlinedButtonTheme(const ThemeController &controller);

    bool hasBorder() const { return _hasBorder; }

    // The first state of the set decides; a disabled button is always disabled.
    QColor backgroundColor(const QList<InteractionState> &states, bool enabled) const;
    QColor foregroundColor(const QList<InteractionState> &states) const;

    ButtonStyle buildButtonTheme(const QFont &textStyle, bool enabled, const QList<InteractionState> &states,
                                 std::optional<double> maxHeight, std::optional<double> maxWidth, double minHeight,
                                 double minWidth) const;

private:
    ButtonPaletteEntry _entry;
    bool _hasBorder;
    const ThemeController &_themeController;
};
