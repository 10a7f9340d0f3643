/*
 * Translates a QAbstractButton into the state, text, actions and children that QAccessible asks
 * for. State and text are read from the live button at each call, so nothing has to be kept in
 * step. The three child methods all go through one filtered list, which keeps their count and
 * indexes consistent with each other.
 */
#include "components/accessible_button.h"

#include "components/accessible_text.h"

#include <QAbstractButton>

AccessibleButton::AccessibleButton(QAbstractButton *button, QAccessible::Role role, States states)
    : QAccessibleWidget(button, role), _states(std::move(states))
{
}

QAbstractButton *AccessibleButton::button() const
{
    return static_cast<QAbstractButton *>(widget());
}

QAccessible::State AccessibleButton::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    const QAbstractButton *b = button();
    state.pressed = b->isDown();
    state.checkable = b->isCheckable();
    state.checked = b->isChecked();
    // Runs last, so the owner's callback can override the values taken from the button as well as
    // add to them.
    if (_states)
        _states(state);
    return state;
}

QString AccessibleButton::text(QAccessible::Text t) const
{
    switch (t) {
    case QAccessible::Name: {
        const QString name = widget()->accessibleName();
        return name.isEmpty() ? plainAccessibleText(button()->text()) : name;
    }
    case QAccessible::Description: return accessibleDescription(widget(), text(QAccessible::Name));
    default: return QAccessibleWidget::text(t);
    }
}

QStringList AccessibleButton::actionNames() const
{
    QStringList names;
    // A disabled button offers no press or toggle, and doAction() checks again because it can be
    // called without asking for the names first.
    if (widget()->isEnabled())
        names << (state().checkable ? toggleAction() : pressAction());
    return names + QAccessibleWidget::actionNames();
}

void AccessibleButton::doAction(const QString &actionName)
{
    if (actionName != pressAction() && actionName != toggleAction()) {
        QAccessibleWidget::doAction(actionName);
        return;
    }
    // Checked or not stays the owner's to say, as after a click.
    if (widget()->isEnabled())
        button()->click();
}

QList<QAccessibleInterface *> AccessibleButton::controls() const
{
    QList<QAccessibleInterface *> found;
    // The base class methods are named explicitly: the overrides call controls() themselves, so a
    // plain childCount() here would recurse without end.
    for (int i = 0; i < QAccessibleWidget::childCount(); ++i)
        if (QAccessibleInterface *inside = QAccessibleWidget::child(i); inside && inside->state().focusable)
            found << inside;
    return found;
}

int AccessibleButton::childCount() const
{
    return int(controls().size());
}

QAccessibleInterface *AccessibleButton::child(int index) const
{
    const QList<QAccessibleInterface *> found = controls();
    // Indexes count the kept controls only: with a label, a focusable button and a glyph inside,
    // child(0) is the button and child(1) is null.
    return index >= 0 && index < found.size() ? found.at(index) : nullptr;
}

int AccessibleButton::indexOfChild(const QAccessibleInterface *child) const
{
    // Gives -1 for a child that was filtered out.
    return int(controls().indexOf(const_cast<QAccessibleInterface *>(child)));
}
