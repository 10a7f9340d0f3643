#pragma once

#include <QAccessibleWidget>

#include <functional>

class QAbstractButton;

// How screen readers see one of the program's own painted buttons: the role
// it plays (a push button, a radio button, a tab, a check box), checked and
// pressed as the button is, the states its owner adds, and a press or toggle
// action that clicks it as the mouse does. Its name is its accessible name,
// else its text; a tooltip that only repeats the name is not read again, nor
// are the labels and glyphs it is drawn with: only controls inside it show.
class AccessibleButton : public QAccessibleWidget
{
public:
    using States = std::function<void(QAccessible::State &)>;

    AccessibleButton(QAbstractButton *button, QAccessible::Role role, States states = {});

    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;
    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;
    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;

private:
    QAbstractButton *button() const;
    QList<QAccessibleInterface *> controls() const;

    States _states;
};
