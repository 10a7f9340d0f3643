/*
 * Watches the whole application's events through one filter and keeps a single frame around the
 * focused control of its own window. Key and mouse presses record in _keyboard what was used last,
 * and the next FocusIn decides by it whether the ring shows. While it shows, a move or resize of
 * the control or its surroundings places it again. The filter returns false throughout, so each
 * event still reaches its receiver.
 */
#include "controls/focus_ring.h"

#include "controls/focus_ring_frame.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QFocusEvent>
#include <QWidget>

FocusRing::FocusRing(const ThemeController &theme, QWidget *owner)
    : QObject(owner), _owner(owner), _colour(theme.colors().focusRing()), _width(theme.design().focusRingWidth())
{
    qApp->installEventFilter(this);
}

FocusRing::~FocusRing()
{
    qApp->removeEventFilter(this);
    // The frame is a child of a widget near the control, not of this object. If that widget was
    // destroyed first, the pointer is null and nothing happens.
    delete _frame.data();
}

QWidget *FocusRing::surrounded() const
{
    // hide() leaves _control set, so the frame's visibility decides.
    return _frame && _frame->isVisible() ? _control.data() : nullptr;
}

bool FocusRing::inWindow(QObject *object) const
{
    auto *widget = qobject_cast<QWidget *>(object);
    return widget && widget->window() == _owner->window();
}

bool FocusRing::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        if (inWindow(watched))
            _keyboard = true;
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchBegin:
        if (inWindow(watched)) {
            _keyboard = false;
            hide();
        }
        break;
    case QEvent::FocusIn: {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        if (!inWindow(watched))
            break;
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)
            _keyboard = true;
        // Focus that only comes back with the window's activation shows no ring, even if the
        // keyboard was used last.
        if (_keyboard && reason != Qt::ActiveWindowFocusReason)
            follow(static_cast<QWidget *>(watched));
        else
            hide();
        break;
    }
    case QEvent::FocusOut:
        if (watched == _control)
            hide();
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
        // A match also means that the frame exists. The frame's own moves do not match, so placing
        // it does not loop.
        if (movesTheControl(watched))
            _frame->surround(_control);
        break;
    case QEvent::Hide:
        if (watched == _control)
            hide();
        break;
    default: break;
    }
    return false;
}

void FocusRing::follow(QWidget *control)
{
    // A scroll area passes the keys on to what it holds; the ring goes there.
    // A heading or message given the focus for screen readers is no control.
    if (!control->parentWidget() || qobject_cast<QAbstractScrollArea *>(control) || !control->isVisible()
        || !(control->focusPolicy() & Qt::TabFocus)) {
        hide();
        return;
    }
    _control = control;
    // Made on first use, and again if the last one was destroyed along with its parent.
    if (!_frame)
        _frame = new FocusRingFrame(_colour, _width, control->parentWidget());
    _frame->surround(control);
}

// The control itself, or a widget between it and the ring's host.
bool FocusRing::movesTheControl(QObject *watched) const
{
    if (!_control || !_frame || !_frame->isVisible() || !_frame->parentWidget())
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    // Ancestors from the frame's parent upwards do not count, since the frame moves along with
    // them.
    return widget == _control
        || (widget && widget->isAncestorOf(_control) && _frame->parentWidget()->isAncestorOf(widget));
}

void FocusRing::hide()
{
    if (_frame)
        _frame->hide();
}
