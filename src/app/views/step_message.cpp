#include "views/step_message.h"

#include "components/icon_label.h"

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
        column->addWidget(text, 0, Qt::AlignHCenter);
    }
    column->addStretch(1);
}
