#pragma once

#include <QAccessible>
#include <QWidget>

// A plain container that screen readers see as what it holds (a list of tabs,
// a group of choices), named by its accessible name.
class AccessibleGroup : public QWidget
{
    Q_OBJECT

public:
    explicit AccessibleGroup(QAccessible::Role role, QWidget *parent = nullptr);

    QAccessible::Role role() const { return _role; }

private:
    QAccessible::Role _role;
};
