#include "controls/focus_ring_frame.h"

#include <QAbstractScrollArea>
#include <QMargins>
#include <QPainter>
#include <QVariant>

#include <algorithm>
#include <cmath>

FocusRingFrame::FocusRingFrame(QColor colour, double width, QWidget *parent)
    : QWidget(parent), _colour(colour), _width(width)
{
    setObjectName(QStringLiteral("focusRing"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

int FocusRingFrame::outset() const
{
    return int(std::ceil(2 * _width));
}

void FocusRingFrame::surround(QWidget *control)
{
    // A control may keep part of itself out of the ring (space before its content).
    const auto margins = control->property("focusRingMargins").value<QMargins>();
    const int out = outset();
    const QRect inner = control->geometry().marginsRemoved(margins);
    QRect ring = inner.adjusted(-out, -out, out, out);
    // Round corners (a pill) keep their shape one gap further out.
    const QVariant radius = control->property("focusRingRadius");
    _radius = radius.isValid() ? std::min(radius.toDouble(), std::min(inner.width(), inner.height()) / 2.0) + out
                               : 2 * _width;
    // The ring sits in the nearest ancestor with room for it, so that a
    // control flush with its parent's edge is not cut, but never leaves the
    // scroll area the control scrolls in.
    QWidget *host = control->parentWidget();
    while (host->parentWidget() && !host->rect().contains(ring) && !isViewport(host)) {
        ring.translate(host->pos());
        host = host->parentWidget();
    }
    if (parentWidget() != host)
        setParent(host);
    setGeometry(ring);
    raise();
    show();
    update();
}

bool FocusRingFrame::isViewport(const QWidget *widget)
{
    const auto *area = qobject_cast<const QAbstractScrollArea *>(widget->parentWidget());
    return area && area->viewport() == widget;
}

void FocusRingFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(_colour, _width));
    painter.setBrush(Qt::NoBrush);
    const double half = _width / 2;
    painter.drawRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), _radius - half, _radius - half);
}
