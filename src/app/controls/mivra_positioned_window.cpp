/*
 * Wraps one child widget in a fixed-size, shadowed frame whose position depends on its parent's
 * width. The owner calls place() on opening and again when the parent is resized.
 */
#include "controls/mivra_positioned_window.h"

#include <QGraphicsDropShadowEffect>
#include <QVBoxLayout>

#include <algorithm>

MivraPositionedWindow::MivraPositionedWindow(QSize size, QWidget *child, const ThemeController &theme, QWidget *parent)
    : QFrame(parent)
{
    setFixedSize(size);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(theme.colors().userInfoBoxShadow());
    shadow->setOffset(0, 2);
    shadow->setBlurRadius(4);
    setGraphicsEffect(shadow);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
}

void MivraPositionedWindow::place()
{
    // In a parent 1024 wide, a window 400 wide goes to x = 624, and one 200 wide stops at 714. A
    // parent narrower than the window gives 0.
    const int room = parentWidget() ? parentWidget()->width() - width() : left;
    move(std::clamp(room, 0, left), top);
}

bool MivraPositionedWindow::isOutside(QPointF position) const
{
    return !QRectF(geometry()).contains(position);
}
