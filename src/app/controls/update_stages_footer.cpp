/*
 * Builds a fixed footer from translated texts: a thin line, an introduction and a row of stages
 * with chevrons between them. The constructor does all of it and keeps no pointers to the widgets,
 * so the texts stay as translated at that moment, and showing another language takes a new footer.
 */
#include "controls/update_stages_footer.h"

#include "components/icon_label.h"
#include "controls/text_label.h"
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
    QLabel *intro = richLabel(translate(QStringLiteral("loginMessage3")), footerFont, colors.defaultText(), this);
    // richLabel() returns a wrapping label; without wrapping the introduction stays on one line.
    intro->setWordWrap(false);
    column->addWidget(intro);
    column->addSpacing(10);
    auto *stages = new QHBoxLayout;
    stages->setSpacing(12);
    // The order here is the order on screen, and a key added to the list gets its chevron from the
    // loop.
    const QStringList keys{QStringLiteral("loginVehicle"), QStringLiteral("loginMap"), QStringLiteral("loginUsb"),
                           QStringLiteral("loginDownload")};
    for (qsizetype i = 0; i < keys.size(); ++i) {
        // A chevron goes before each stage but the first, so four stages get three.
        if (i > 0)
            stages->addWidget(
                new IconLabel(theme.icons().arrow_chevron_right_regular(), 16, colors.infoIDefaultColor(), this));
        QLabel *stage = richLabel(translate(keys.at(i)), footerFont, colors.defaultText(), this);
        stage->setWordWrap(false);
        stages->addWidget(stage);
    }
    // Keeps the stages together at the left rather than spread over the width.
    stages->addStretch(1);
    column->addLayout(stages);
}
