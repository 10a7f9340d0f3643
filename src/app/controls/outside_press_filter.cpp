/*
 * Watches the mouse presses of the whole application and hands those in the owner's window to a
 * callback. It never consumes an event, so the pressed control still gets its press.
 */
#include "controls/outside_press_filter.h"

#include <QCoreApplication>
#include <QMouseEvent>

OutsidePressFilter::OutsidePressFilter(QWidget *owner, std::function<void(QPointF)> onPress)
    : QObject(owner), _owner(owner), _onPress(std::move(onPress))
{
    QCoreApplication::instance()->installEventFilter(this);
}

OutsidePressFilter::~OutsidePressFilter()
{
    // The application object can already be gone when this is destroyed during shutdown.
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
}

bool OutsidePressFilter::eventFilter(QObject *watched, QEvent *event)
{
    // Both casts below rely on these checks. They also skip the native window object, which
    // receives the press before the widgets do.
    if (event->type() != QEvent::MouseButtonPress || !_owner || !watched->isWidgetType())
        return false;
    auto *mouse = static_cast<QMouseEvent *>(event);
    auto *widget = static_cast<QWidget *>(watched);
    QWidget *window = _owner->window();
    if (mouse->button() != Qt::LeftButton || widget->window() != window)
        return false;
    // A press travels up through the widgets that ignore it; count it once.
    if (mouse->timestamp() == _lastTimestamp && mouse->globalPosition() == _lastPosition)
        return false;
    // Recorded before the callback, so a repeat of this press is already recognised while the
    // callback runs.
    _lastTimestamp = mouse->timestamp();
    _lastPosition = mouse->globalPosition();
    _onPress(widget->mapTo(window, mouse->position()));
    return false;
}
