/*
 * Turns possible rich text into plain text and uses that to drop descriptions that add nothing to
 * the name.
 */
#include "components/accessible_text.h"

#include <QTextDocumentFragment>
#include <QWidget>

QString plainAccessibleText(const QString &text)
{
    return Qt::mightBeRichText(text) ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
}

QString accessibleDescription(const QWidget *widget, const QString &name)
{
    QString description = widget->accessibleDescription();
    if (description.isEmpty())
        description = widget->toolTip();
    description = plainAccessibleText(description).trimmed();
    // Compared after mark-up and outer spaces are gone: the tooltip "<b>Save</b>" on a widget
    // named "Save" gives an empty description.
    return description == name.trimmed() ? QString() : description;
}
