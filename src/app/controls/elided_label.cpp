/*
 * Keeps the full text in QLabel and shortens it only while painting. Whether it is cut depends on
 * both the text and the width, so setText and resizeEvent each refresh the tooltip.
 */
#include "controls/elided_label.h"

#include "components/accessible_factory.h"
#include "components/accessible_label.h"

#include <QPainter>

ElidedLabel::ElidedLabel(QWidget *parent) : QLabel(parent)
{
    AccessibleFactory<ElidedLabel>::install([](ElidedLabel *label) -> QAccessibleInterface * {
        return new AccessibleLabel(label, QAccessible::StaticText);
    });
    setTextFormat(Qt::PlainText);
}

// Hides QLabel::setText, which is not virtual: a call through a QLabel pointer would leave the
// accessible name and the tooltip as they were.
void ElidedLabel::setText(const QString &text)
{
    QLabel::setText(text);
    setAccessibleName(text);
    updateToolTip();
}

bool ElidedLabel::isElided() const
{
    return fontMetrics().horizontalAdvance(text()) > contentsRect().width();
}

QSize ElidedLabel::minimumSizeHint() const
{
    // A minimum width of 0 lets a layout make the label narrower than its text.
    return QSize(0, QLabel::minimumSizeHint().height());
}

void ElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(foregroundRole()));
    const QRect area = contentsRect();
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter,
                     fontMetrics().elidedText(text(), Qt::ElideMiddle, area.width()));
}

void ElidedLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    updateToolTip();
}

void ElidedLabel::updateToolTip()
{
    // Tooltips guess their format: the text goes as escaped rich text.
    setToolTip(isElided() ? Qt::convertFromPlainText(text(), Qt::WhiteSpaceNoWrap) : QString());
}
