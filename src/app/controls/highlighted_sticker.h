#pragma once

#include "themes/theme_controller.h"

#include <QLabel>

// A small tag: bold text on a coloured ground. The index only names it for tests.
class HighlightedSticker : public QLabel
{
    Q_OBJECT

public:
    HighlightedSticker(const QString &text, const QColor &background, const QColor &textColor, int index,
                       const ThemeController &theme, QWidget *parent = nullptr);

    // Green: something good to tell.
    static HighlightedSticker *ok(const QString &text, int index, const ThemeController &theme,
                                  QWidget *parent = nullptr);
    // Red: something missing.
    static HighlightedSticker *err(const QString &text, int index, const ThemeController &theme,
                                   QWidget *parent = nullptr);
};
