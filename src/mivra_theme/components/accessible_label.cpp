/*
 * Derives a QLabel's accessible state and text from its role and text format. The state depends on
 * the name: a graphic whose name comes out empty is marked invisible.
 */
#include "components/accessible_label.h"

#include "components/accessible_text.h"

#include <QLabel>
#include <QTextDocumentFragment>

AccessibleLabel::AccessibleLabel(QLabel *label, QAccessible::Role role) : QAccessibleWidget(label, role) {}

QLabel *AccessibleLabel::label() const
{
    return static_cast<QLabel *>(widget());
}

QAccessible::State AccessibleLabel::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    if (role() == QAccessible::Graphic && text(QAccessible::Name).isEmpty())
        state.invisible = true;
    return state;
}

QString AccessibleLabel::text(QAccessible::Text t) const
{
    switch (t) {
    case QAccessible::Name: {
        const QString name = widget()->accessibleName();
        // A graphic stops here even when unnamed, so its glyph is never read and state() sees the
        // empty name.
        if (!name.isEmpty() || role() == QAccessible::Graphic)
            return name;
        const QLabel *shown = label();
        if (shown->textFormat() == Qt::RichText)
            return QTextDocumentFragment::fromHtml(shown->text()).toPlainText();
        // The declared format decides first; only a label that is neither rich nor plain, such as
        // Qt::AutoText, has its text examined for mark-up.
        return shown->textFormat() == Qt::PlainText ? shown->text() : plainAccessibleText(shown->text());
    }
    case QAccessible::Description: return accessibleDescription(widget(), text(QAccessible::Name));
    default: return QAccessibleWidget::text(t);
    }
}
