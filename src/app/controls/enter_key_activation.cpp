/*
 * Filters the whole application's key presses and turns Enter or Return into an animated click on
 * the focused button, if that button belongs to the given window.
 */
#include "controls/enter_key_activation.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QKeyEvent>

EnterKeyActivation::EnterKeyActivation(QWidget *window) : QObject(window), _window(window)
{
    // Key presses go to the focused widget: the application sees them first.
    QCoreApplication::instance()->installEventFilter(this);
}

EnterKeyActivation::~EnterKeyActivation()
{
    QCoreApplication::instance()->removeEventFilter(this);
}

bool EnterKeyActivation::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    // Enter on the keypad carries KeypadModifier, so that one is allowed; with Shift or Ctrl the
    // key passes on.
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        || (key->modifiers() & ~Qt::KeyboardModifiers(Qt::KeypadModifier)))
        return false;
    auto *button = qobject_cast<QAbstractButton *>(watched);
    if (!button || !button->isEnabled() || !button->hasFocus() || !_window || button->window() != _window)
        return false;
    // A key held down clicks once; its repeats are swallowed.
    if (!key->isAutoRepeat())
        button->animateClick();
    return true;
}
