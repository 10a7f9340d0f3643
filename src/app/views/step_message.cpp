#include "views/step_message.h"

#include "components/icon_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

StepMessage::StepMessage(const MivraIcon &icon, const QStringList &lines, const ThemeController &theme, QWidget *parent)
    : QWidget(parent)
{
    const QColor colour = theme.colors().infoIDefaultColor();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(48, 24, 48, 24);
    column->setSpacing(12);
    column->addStretch(1);
    column->addWidget(new IconLabel(icon, 48, colour, this), 0, Qt::AlignHCenter);
    for (const QString &line : lines) {
        auto *text = new QLabel(line, this);
        text->setObjectName(QStringLiteral("stepMessageLine"));
        text->setWordWrap(true);
        text->setAlignment(Qt::AlignHCenter);
        text->setFont(theme.fonts().regular().bodyLarge());
        text->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name()));
        text->setMaximumWidth(560);
        text->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        // Centred by stretches, not by an alignment flag: an aligned item gets the
        // width of its hint, and a wrapped text then the height of one line.
        auto *row = new QHBoxLayout;
        row->addStretch(1);
        row->addWidget(text, 4); // up to its widest, the margins share the rest
        row->addStretch(1);
        column->addLayout(row);
    }
    column->addStretch(1);
}
