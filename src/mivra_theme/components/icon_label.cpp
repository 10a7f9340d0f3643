#include "components/icon_label.h"

IconLabel::IconLabel(const MivraIcon &icon, int size, const QColor &color, QWidget *parent)
    : QLabel(icon.text(), parent)
{
    QFont font(icon.fontFamily);
    font.setPixelSize(size);
    setFont(font);
    setAlignment(Qt::AlignCenter);
    setFixedSize(size, size);
    setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(color.name(QColor::HexArgb)));
}
