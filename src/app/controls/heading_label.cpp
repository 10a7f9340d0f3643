/*
 * Sets up a wrapping label entirely in its constructor, after installing the factory that gives it
 * the heading role.
 */
#include "controls/heading_label.h"

#include "components/accessible_factory.h"
#include "components/accessible_label.h"

HeadingLabel::HeadingLabel(const QString &text, const QFont &font, const QColor &color, QWidget *parent)
    : QLabel(parent)
{
    AccessibleFactory<HeadingLabel>::install(
        [](HeadingLabel *label) -> QAccessibleInterface * { return new AccessibleLabel(label, QAccessible::Heading); });
    // Set before the text, so mark-up characters in a title show literally.
    setTextFormat(Qt::PlainText);
    setText(text);
    setFont(font);
    setWordWrap(true);
    setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
}
