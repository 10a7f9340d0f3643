#pragma once

#include <QMarginsF>
#include <QPainterPath>
#include <QRectF>

// The tooltip bubble with a downward arrow: a rounded rectangle above a
// 16 × 8 arrow, inset 16 at the bottom to make room for it.
class BrivoTooltipBorder
{
public:
    BrivoTooltipBorder(double arrowWidth = 16, double arrowHeight = 16, double radius = 3, double arrowPosition = 0)
        : _arrowWidth(arrowWidth), _arrowHeight(arrowHeight), _radius(radius), _arrowPosition(arrowPosition)
    {
    }

    QMarginsF insets() const { return QMarginsF(0, 0, 0, _arrowHeight); }
    QPainterPath outline(const QRectF &rect) const;

private:
    double _arrowWidth;
    double _arrowHeight;
    double _radius;
    double _arrowPosition;
};
