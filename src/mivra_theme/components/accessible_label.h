#pragma once

#include <QAccessibleWidget>

class QLabel;

// How screen readers see a label that is more than its text: a heading, or a
// picture (a graphic) named by what it shows. A picture nobody named, an icon
// glyph among them, is decoration: it stays out of their way. The name is the
// accessible name, else the text shown (never a glyph's private-use
// character); a tooltip that only repeats the name is not read again.
class AccessibleLabel : public QAccessibleWidget
{
public:
    AccessibleLabel(QLabel *label, QAccessible::Role role);

    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;

private:
    QLabel *label() const;
};
