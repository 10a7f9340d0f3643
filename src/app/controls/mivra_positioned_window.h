#pragma once

#include "themes/theme_controller.h"

#include <QFrame>

// A small white window with a soft shadow, 714 from the left at the top of
// the page body, moved left as far as a narrower page needs (the user and
// language windows).
class MivraPositionedWindow : public QFrame
{
    Q_OBJECT

public:
    static constexpr int left = 714;
    static constexpr int top = 51;

    MivraPositionedWindow(QSize size, QWidget *child, const ThemeController &theme, QWidget *parent = nullptr);

    // Moves it to its place in its parent, whose width it keeps within.
    void place();
    // Whether a press at this point of the parent is outside it (edges inside).
    bool isOutside(QPointF position) const;
};
