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
