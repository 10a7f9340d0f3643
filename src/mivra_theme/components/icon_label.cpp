/*
 * Shows one glyph of an icon font as a fixed square label in a given colour.
 */
#include "components/icon_label.h"

#include "components/accessible_factory.h"
#include "components/accessible_label.h"

IconLabel::IconLabel(const MivraIcon &icon, int size, const QColor &color, QWidget *parent)
    : QLabel(icon.text(), parent)
{
    AccessibleFactory<IconLabel>::install(
        [](IconLabel *label) -> QAccessibleInterface * { return new AccessibleLabel(label, QAccessible::Graphic); });
    QFont font(icon.fontFamily);
    font.setPixelSize(size);
    setFont(font);
    setAlignment(Qt::AlignCenter);
    setFixedSize(size, size);
    // The colour is written with its alpha, so opaque black becomes #ff000000 and a translucent
    // icon colour keeps its transparency.
    setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(color.name(QColor::HexArgb)));
}
