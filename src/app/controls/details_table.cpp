/*
 * Lays out pairs of label and value as rows between two dividers, in a body at most 400 pixels
 * wide. The rows are built once, in the constructor, and the table keeps no list of them: each
 * value label gets an object name with its row index, by which value() finds it again.
 */
#include "controls/details_table.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

QFrame *line(const ThemeController &theme, QWidget *parent)
{
    auto *divider = new QFrame(parent);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: %1;").arg(theme.colors().successDividers().name()));
    return divider;
}

} // namespace

DetailsTable::DetailsTable(const QList<QPair<QString, QString>> &rows, const ThemeController &theme, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("DetailsTable"));
    const QString textColour = QStringLiteral("color: %1;").arg(theme.colors().defaultText().name());
    // A column asks a widget's height at the column's width, past the
    // widget's maximum; a row honours the maximum for both, so the cap sits
    // in a row.
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    auto *body = new QWidget(this);
    body->setMaximumWidth(400);
    // The body takes all the width until it reaches its maximum, then the stretch takes the rest:
    // a table 600 wide leaves 200 empty at the right.
    row->addWidget(body, 1);
    row->addStretch(0);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(line(theme, body));
    for (qsizetype i = 0; i < rows.size(); ++i) {
        auto *item = new QWidget(body);
        item->setObjectName(QStringLiteral("DetailsRow_%1").arg(i));
        auto *cells = new QHBoxLayout(item);
        cells->setContentsMargins(0, 0, 5, 0);
        cells->setSpacing(16);
        auto *label = new QLabel(rows.at(i).first, item);
        QFont bold = theme.fonts().regular().bodyMedium();
        bold.setWeight(QFont::Bold);
        label->setFont(bold);
        label->setStyleSheet(textColour);
        cells->addWidget(label, 0, Qt::AlignTop);
        auto *value = new QLabel(rows.at(i).second, item);
        value->setObjectName(QStringLiteral("detailsValue_%1").arg(i));
        // A value that contains markup characters shows as it is, instead of being read as rich
        // text.
        value->setTextFormat(Qt::PlainText);
        value->setFont(theme.fonts().regular().bodyMedium());
        value->setStyleSheet(textColour);
        value->setWordWrap(true);
        value->setAlignment(Qt::AlignRight | Qt::AlignTop);
        // Only the value stretches, so it gets the width the label leaves and wraps within it.
        cells->addWidget(value, 1);
        column->addWidget(item);
    }
    column->addWidget(line(theme, body));
}

QString DetailsTable::value(int row) const
{
    // Rows count from 0 in the order given to the constructor. The search has to be recursive,
    // findChild's default, as the labels sit inside the row widgets. An index without a row yields
    // an empty string, just as an empty value does.
    const auto *label = findChild<QLabel *>(QStringLiteral("detailsValue_%1").arg(row));
    return label ? label->text() : QString();
}
