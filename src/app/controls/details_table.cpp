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
    divider->setMaximumWidth(400);
    divider->setStyleSheet(QStringLiteral("background: %1;").arg(theme.colors().successDividers().name()));
    return divider;
}

} // namespace

DetailsTable::DetailsTable(const QList<QPair<QString, QString>> &rows, const ThemeController &theme, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("DetailsTable"));
    const QString textColour = QStringLiteral("color: %1;").arg(theme.colors().defaultText().name());
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(line(theme, this));
    for (qsizetype i = 0; i < rows.size(); ++i) {
        auto *row = new QWidget(this);
        row->setObjectName(QStringLiteral("DetailsRow_%1").arg(i));
        row->setMaximumWidth(395);
        auto *cells = new QHBoxLayout(row);
        cells->setContentsMargins(0, 0, 0, 0);
        cells->setSpacing(16);
        auto *label = new QLabel(rows.at(i).first, row);
        QFont bold = theme.fonts().regular().bodyMedium();
        bold.setWeight(QFont::Bold);
        label->setFont(bold);
        label->setStyleSheet(textColour);
        cells->addWidget(label, 0, Qt::AlignTop);
        auto *value = new QLabel(rows.at(i).second, row);
        value->setObjectName(QStringLiteral("detailsValue_%1").arg(i));
        value->setTextFormat(Qt::PlainText);
        value->setFont(theme.fonts().regular().bodyMedium());
        value->setStyleSheet(textColour);
        value->setWordWrap(true);
        value->setAlignment(Qt::AlignRight | Qt::AlignTop);
        cells->addWidget(value, 1);
        column->addWidget(row);
    }
    column->addWidget(line(theme, this));
}

QString DetailsTable::value(int row) const
{
    const auto *label = findChild<QLabel *>(QStringLiteral("detailsValue_%1").arg(row));
    return label ? label->text() : QString();
}
