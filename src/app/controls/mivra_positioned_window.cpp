#include "controls/mivra_positioned_window.h"

#include <QGraphicsDropShadowEffect>
#include <QVBoxLayout>

MivraPositionedWindow::MivraPositionedWindow(QSize size, QWidget *child, const ThemeController &theme, QWidget *parent)
    : QFrame(parent), _size(size)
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

bool MivraPositionedWindow::isOutside(QPointF position, QSize size)
{
    // Edges included: x from 714 to 714 + width, y from 51 to 51 + height.
    return position.x() < left || position.x() > left + size.width() || position.y() < top
        || position.y() > top + size.height();
}
