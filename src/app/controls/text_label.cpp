#include "controls/text_label.h"

#include "utils/styled_string.h"

QLabel *textLabel(const QString &text, const QFont &font, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(font);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
    return label;
}

QLabel *richLabel(const QString &text, const QFont &font, const QColor &color, QWidget *parent)
{
    QLabel *label = textLabel(styledHtml(text), font, color, parent);
    label->setTextFormat(Qt::RichText);
    return label;
}

QFont weighted(QFont font)
{
    font.setWeight(QFont::Bold);
    return font;
}
