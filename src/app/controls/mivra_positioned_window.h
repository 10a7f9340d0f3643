#pragma once

#include "themes/theme_controller.h"

#include <QFrame>

// A small white window with a soft shadow, 714 from the left at the top of
// the page body (the user and language windows).
class MivraPositionedWindow : public QFrame
{
    Q_OBJECT

public:
    static constexpr int left = 714;
    static constexpr int top = 51;

    MivraPositionedWindow(QSize size, QWidget *child, const ThemeController &theme, QWidget *parent = nullptr);

    // The window's rectangle in window coordinates; presses outside it close it.
    QRect area() const { return QRect(QPoint(left, top), _size); }
    static bool isOutside(QPointF windowPosition, QSize size);

private:
    QSize _size;
};
