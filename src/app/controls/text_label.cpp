/*
 * Makes labels in layers: textLabel() adds font, wrapping and colour to plainLabel(), and
 * richLabel() turns the result into a rich text label.
 */
#include "controls/text_label.h"

#include "utils/styled_string.h"

QLabel *plainLabel(const QString &text, QWidget *parent)
{
    // An automatic format takes "<img src=…>" for rich text and loads the file it names.
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

QLabel *textLabel(const QString &text, const QFont &font, const QColor &color, QWidget *parent)
{
    QLabel *label = plainLabel(text, parent);
    label->setFont(font);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
    return label;
}

QLabel *richLabel(const QString &text, const QFont &font, const QColor &color, QWidget *parent)
{
    QLabel *label = textLabel(styledHtml(text), font, color, parent);
    // Changing the format makes the label read the text it already holds as mark-up.
    label->setTextFormat(Qt::RichText);
    return label;
}

QFont weighted(QFont font)
{
    // The font came in by value, so the caller's own keeps its weight.
    font.setWeight(QFont::Bold);
    return font;
}
