#include "controls/update_stages_footer.h"

#include "components/icon_label.h"
#include "utils/styled_string.h"
#include "utils/translations.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

UpdateStagesFooter::UpdateStagesFooter(const ThemeController &theme, QWidget *parent) : QWidget(parent)
{
    const MivraColors &colors = theme.colors();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *divider = new QFrame(this);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: %1;").arg(colors.divider().name()));
    column->addWidget(divider);
    column->addSpacing(18);

    const QFont footerFont = theme.fonts().regular().bodyMedium();
    const QString textColour = QStringLiteral("color: %1;").arg(colors.defaultText().name());
    auto *intro = new QLabel(styledHtml(translate(QStringLiteral("loginMessage3"))), this);
    intro->setTextFormat(Qt::RichText);
    intro->setFont(footerFont);
    intro->setStyleSheet(textColour);
    column->addWidget(intro);
    column->addSpacing(10);
    auto *stages = new QHBoxLayout;
    stages->setSpacing(12);
    const QStringList keys{QStringLiteral("loginVehicle"), QStringLiteral("loginMap"), QStringLiteral("loginUsb"),
                           QStringLiteral("loginDownload")};
    for (qsizetype i = 0; i < keys.size(); ++i) {
        if (i > 0)
            stages->addWidget(
                new IconLabel(theme.icons().arrow_chevron_right_regular(), 16, colors.infoIDefaultColor(), this));
        auto *stage = new QLabel(styledHtml(translate(keys.at(i))), this);
        stage->setTextFormat(Qt::RichText);
        stage->setFont(footerFont);
        stage->setStyleSheet(textColour);
        stages->addWidget(stage);
    }
    stages->addStretch(1);
    column->addLayout(stages);
}
