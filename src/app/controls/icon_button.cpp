/*
 * Draws a single glyph from an icon font as a pressable button and runs the callback given at
 * construction on each click. The base class handles mouse and keyboard; only the painting and the
 * size are done here.
 */
#include "controls/icon_button.h"

#include "components/accessible_button.h"
#include "components/accessible_factory.h"

#include <QPainter>

IconButton::IconButton(const MivraIcon &icon, int size, const QColor &color, const QString &accessibleName,
                       std::function<void()> onPressed, QWidget *parent)
    : QAbstractButton(parent), _icon(icon), _size(size), _color(color)
{
    AccessibleFactory<IconButton>::install(
        [](IconButton *button) -> QAccessibleInterface * { return new AccessibleButton(button, QAccessible::Button); });
    setAccessibleName(accessibleName);
    setToolTip(accessibleName);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // The size hint reads the stored icon size, so a 16 pixel icon gives a fixed 24 by 24 button.
    setFixedSize(sizeHint());
    connect(this, &QAbstractButton::clicked, this, [onPressed = std::move(onPressed)] {
        if (onPressed)
            onPressed();
    });
}

void IconButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font(_icon.fontFamily);
    font.setPixelSize(_size);
    painter.setFont(font);
    // While held down, the glyph is drawn with its brightness divided by 1.3.
    painter.setPen(isDown() ? _color.darker(130) : _color);
    painter.drawText(rect(), Qt::AlignCenter, _icon.text());
}
