/*
 * Turns a palette entry and the active theme into the look of a button. The three factories pick
 * the entry for a kind and say whether it has an outline; buildButtonTheme then resolves the
 * colours for the current states. Colours are looked up on each call through a reference to the
 * theme controller, which must outlive the builder.
 */
#include "components/button_theme_builder.h"

ButtonThemeBuilder ButtonThemeBuilder::primaryButtonTheme(const ThemeController &controller)
{
    return ButtonThemeBuilder(buttonsPalette().value(QStringLiteral("primary")), false, controller);
}

ButtonThemeBuilder ButtonThemeBuilder::secondaryButtonTheme(const ThemeController &controller)
{
    return ButtonThemeBuilder(buttonsPalette().value(QStringLiteral("secondary")), false, controller);
}

ButtonThemeBuilder ButtonThemeBuilder::outlinedButtonTheme(const ThemeController &controller)
{
    return ButtonThemeBuilder(buttonsPalette().value(QStringLiteral("outlined")), true, controller);
}

QColor ButtonThemeBuilder::backgroundColor(const QList<InteractionState> &states, bool enabled) const
{
    std::optional<InteractionState> state;
    if (!states.isEmpty())
        state = states.first();
    if (!enabled)
        state = InteractionState::disabled;
    // A state without its own colour falls back to the background. A button both pressed and
    // hovered, listed in that order, gets the plain background, since the palette has no entry for
    // pressed.
    const MivraColorId id = state && _entry.states.contains(*state) ? _entry.states.value(*state) : _entry.background;
    return _themeController.colors().color(id);
}

QColor ButtonThemeBuilder::foregroundColor(const QList<InteractionState> &states) const
{
    // Hover counts only when it is the first state, the same rule as for the background.
    const bool hovered = !states.isEmpty() && states.first() == InteractionState::hovered;
    return _themeController.colors().color(hovered ? _entry.foregroundHovered : _entry.foreground);
}

ButtonStyle ButtonThemeBuilder::buildButtonTheme(const QFont &textStyle, bool enabled,
                                                 const QList<InteractionState> &states, std::optional<double> maxHeight,
                                                 std::optional<double> maxWidth, double minHeight,
                                                 double minWidth) const
{
    ButtonStyle style;
    style.minimumSize = QSizeF(minWidth, minHeight);
    // The maximum is set only when both limits are given; one alone leaves it absent.
    if (maxWidth && maxHeight)
        style.maximumSize = QSizeF(*maxWidth, *maxHeight);
    style.background = backgroundColor(states, enabled);
    style.foreground = foregroundColor(states);
    style.cornerRadius = _themeController.design().buttonBoxShape();
    if (_hasBorder)
        style.border = _themeController.colors().color(_entry.border);
    style.textStyle = textStyle;
    return style;
}
