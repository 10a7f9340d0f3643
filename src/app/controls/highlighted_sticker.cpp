/*
 * Makes a tag that takes its look in the constructor and keeps the size its text needs. The two
 * factories differ only in the pair of theme colours they pass on, and hand back a new widget that
 * the given parent owns.
 */
#include "controls/highlighted_sticker.h"

HighlightedSticker::HighlightedSticker(const QString &text, const QColor &background, const QColor &textColor,
                                       int index, const ThemeController &theme, QWidget *parent)
    : QLabel(text, parent)
{
    setObjectName(QStringLiteral("highlightedSticker_%1").arg(index));
    QFont bold = theme.fonts().regular().bodySmall();
    bold.setWeight(QFont::Bold);
    setFont(bold);
    // HexArgb keeps the alpha of both colours in the style sheet; the default name() would drop
    // it.
    setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; padding: 2px 4px; }")
                      .arg(background.name(QColor::HexArgb), textColor.name(QColor::HexArgb)));
    // Fixed both ways, so a layout cannot stretch the coloured ground beyond the text.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

HighlightedSticker *HighlightedSticker::ok(const QString &text, int index, const ThemeController &theme,
                                           QWidget *parent)
{
    return new HighlightedSticker(text, theme.colors().greenTagBg(), theme.colors().greenTagText(), index, theme,
                                  parent);
}

HighlightedSticker *HighlightedSticker::err(const QString &text, int index, const ThemeController &theme,
                                            QWidget *parent)
{
    return new HighlightedSticker(text, theme.colors().redTagBg(), theme.colors().redTagText(), index, theme, parent);
}
