/*
 * Applies window settings on request and watches the window's events through an event filter
 * installed in the constructor. While the close guard is on, a close event is stopped here and
 * passed to both kinds of listener, which decide what follows. Activation and deactivation are
 * reported to the window listeners and then go on to the window.
 */
#include "main/window_manager.h"

#include "utils/window_focus.h"

#include <QCloseEvent>
#include <QEvent>

WindowManager::WindowManager(QWidget *window, QObject *parent) : QObject(parent), _window(window)
{
    _window->installEventFilter(this);
}

void WindowManager::setFlag(Qt::WindowType flag, bool on)
{
    // Read before the change, so that a window that was hidden stays hidden.
    const bool visible = _window->isVisible();
    _window->setWindowFlag(flag, on);
    if (visible)
        _window->show(); // changing flags hides a shown window
}

void WindowManager::setMinimizable(bool on)
{
    setFlag(Qt::WindowMinimizeButtonHint, on);
}

void WindowManager::setMaximizable(bool on)
{
    setFlag(Qt::WindowMaximizeButtonHint, on);
}

void WindowManager::setResizable(bool on)
{
    if (on) {
        _window->setMinimumSize(0, 0);
        _window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    } else {
        // Sets minimum and maximum to the present size, so the window should have its final size
        // by now; the branch above has to lift both limits.
        _window->setFixedSize(_window->size());
    }
}

void WindowManager::waitUntilReadyToShow()
{
    _window->setWindowState(_window->windowState()
                            & ~(Qt::WindowFullScreen | Qt::WindowMaximized | Qt::WindowMinimized));
    _window->show();
}

void WindowManager::focus()
{
    // show() alone would leave a minimised window minimised.
    if (_window->isMinimized())
        _window->showNormal();
    _window->show();
    _window->raise();
    _window->activateWindow();
}

void WindowManager::blur()
{
    blurWindow(_window);
}

int WindowManager::addCloseListener(CloseListener listener)
{
    // Ids count up from 1 and are not reused, so a late removal cannot hit a newer listener.
    _closeListeners.emplace_back(++_lastCloseListener, std::move(listener));
    return _lastCloseListener;
}

void WindowManager::removeCloseListener(int id)
{
    std::erase_if(_closeListeners, [id](const auto &entry) { return entry.first == id; });
}

void WindowManager::close()
{
    // The close event reaches eventFilter during the call below, so the guard must be off before
    // it.
    _preventClose = false;
    _window->close();
}

bool WindowManager::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != _window)
        return false;
    switch (event->type()) {
    case QEvent::Close:
        if (_preventClose) {
            event->ignore();
            for (const auto &listener : _listeners)
                listener->onWindowClose();
            // A listener may close a dialog or the window and so add or remove listeners.
            const auto closeListeners = _closeListeners;
            for (const auto &[id, listener] : closeListeners)
                listener();
            // Keeps the event from the window itself, which stays open.
            return true;
        }
        return false;
    case QEvent::WindowActivate:
        for (const auto &listener : _listeners)
            listener->onWindowFocus();
        return false;
    case QEvent::WindowDeactivate:
        for (const auto &listener : _listeners)
            listener->onWindowBlur();
        return false;
    default: return false;
    }
}
