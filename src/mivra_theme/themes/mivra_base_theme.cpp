/*
 * Turns a set of theme values into application-wide Qt settings. The factories start from the
 * defaults in the struct and change only what differs. applyTo() then sets the palette, the
 * default font, the style sheet from styleSheet() and the tooltip bubble.
 */
#include "themes/mivra_base_theme.h"

#include "components/mivra_tooltip.h"

#include <QApplication>
#include <QPalette>

namespace {

// Writes the colour with its alpha first, the order Qt style sheets read: 0xFF262626 becomes
// "#ff262626".
QString css(QRgb color)
{
    return QColor::fromRgba(color).name(QColor::HexArgb);
}

} // namespace

// Brivo is the default set, so only the name is filled in.
MivraBaseTheme MivraBaseTheme::brivo()
{
    MivraBaseTheme theme;
    theme.name = QStringLiteral("Brivo");
    return theme;
}

MivraBaseTheme MivraBaseTheme::ottel()
{
    MivraBaseTheme theme;
    theme.name = QStringLiteral("Ottel");
    theme.tabIndicator = 0xFF000000;
    theme.tabSelectedLabel = 0xFF000000;
    return theme;
}

// Fills the placeholders in order. The first two arg() calls use up %1 and %2; the last replaces
// %3 to %6 in one pass, so its arguments must keep that order. The tab font has to be sized in
// pixels, since pixelSize() returns -1 for a font sized in points.
QString MivraBaseTheme::styleSheet() const
{
    const QFont tab = textTheme.bodySmall();
    return QStringLiteral(
               "QScrollBar:vertical { width: 4px; margin: 4px 0 4px 0; background: transparent; border: none; }"
               "QScrollBar:horizontal { height: 4px; margin: 0 4px 0 4px; background: transparent; border: none; }"
               "QScrollBar::handle { background: #66000000; border-radius: 2px; min-height: 16px; min-width: 16px; }"
               "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }"
               "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }"
               "QTabBar::tab { font-family: '%1'; font-size: %2px; font-weight: 700; color: %3;"
               " background: transparent; border: none; padding: 2px; margin: 2px; }"
               "QTabBar::tab:selected { color: %4; border-bottom: 4px solid %5; }"
               "QTabWidget::pane { border: none; }"
               "QDialog { background: %6; }")
        .arg(tab.family())
        .arg(tab.pixelSize())
        .arg(css(tabUnselectedLabel), css(tabSelectedLabel), css(tabIndicator), css(background));
}

void MivraBaseTheme::applyTo(QApplication &application) const
{
    // Starts from the current palette, so roles not set below keep their colours.
    QPalette palette = application.palette();
    const QColor white = QColor::fromRgba(background);
    const QColor ink = QColor::fromRgba(text);
    palette.setColor(QPalette::Window, white);
    palette.setColor(QPalette::Base, white);
    palette.setColor(QPalette::Button, white);
    palette.setColor(QPalette::WindowText, ink);
    palette.setColor(QPalette::Text, ink);
    palette.setColor(QPalette::ButtonText, ink);
    palette.setColor(QPalette::ToolTipBase, white);
    palette.setColor(QPalette::ToolTipText, QColor::fromRgba(tooltipText));
    // A selection gets no fill, and its text keeps the normal ink so that it stays readable.
    palette.setColor(QPalette::Highlight, Qt::transparent);
    palette.setColor(QPalette::HighlightedText, ink);
    application.setPalette(palette);
    application.setFont(textTheme.bodyMedium());
    application.setStyleSheet(styleSheet());
    MivraTooltip::install(application, textTheme.bodySmall(), QColor::fromRgba(tooltipText));
}
