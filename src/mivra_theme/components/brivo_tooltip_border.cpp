/*
 * Builds the outline of a tooltip bubble and its arrow as one joined path.
 */
#include "components/brivo_tooltip_border.h"

QPainterPath BrivoTooltipBorder::outline(const QRectF &rect) const
{
    const QRectF bubble = rect.adjusted(0, 0, 0, -_arrowHeight);
    // The position is measured from the right edge, and 0 means centred: in a bubble 200 wide, 30
    // puts the tip 170 from the left.
    const double a = _arrowPosition == 0 ? bubble.width() / 2 : _arrowPosition;
    QPainterPath path;
    path.addRoundedRect(bubble, _radius, _radius);
    QPainterPath arrow;
    arrow.moveTo(bubble.right() - a + _arrowWidth / 2, bubble.bottom());
    arrow.lineTo(bubble.right() - a, bubble.bottom() + _arrowWidth / 2);
    arrow.lineTo(bubble.right() - a - _arrowWidth / 2, bubble.bottom());
    arrow.closeSubpath();
    return path.united(arrow);
}
