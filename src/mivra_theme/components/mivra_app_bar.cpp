/*
 * Lays out the top bar as a single row: logo, stretch, then four action buttons. The constructor
 * builds everything once from the theme and the given actions, while the background and the
 * divider are painted with colours read at each paint. The theme controller is held by reference
 * and must outlive the bar.
 */
#include "components/mivra_app_bar.h"

#include "components/icon_label.h"
#include "themes/mivra_images.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QSvgWidget>

MivraAppBar::MivraAppBar(bool ignoreLanguageClicks, const QString &key, QWidget *languageLabel, Actions actions,
                         bool showUserButton, const ThemeController &themeController, bool ignoreUserInfoButton,
                         QWidget *parent)
    : QWidget(parent), _theme(themeController)
{
    setObjectName(key);
    setFixedHeight(51);
    auto *row = new QHBoxLayout(this);
    // The bottom margin of 1 keeps the row off the divider painted there.
    row->setContentsMargins(48, 0, 0, 1);
    row->setSpacing(0);

    auto *logo = new QSvgWidget(MivraImages::resolve(_theme.images().brandLogo()), this);
    logo->setFixedSize(qRound(_theme.design().logoIconWitdth()), qRound(_theme.design().logoIconHeight()));
    row->addWidget(logo, 0, Qt::AlignVCenter);
    row->addStretch(1);

    const QColor iconColor = _theme.colors().headerIcons();
    // Created without a parent; the action button that receives the icon takes it over.
    auto icon = [&](const MivraIcon &glyph) { return new IconLabel(glyph, 20, iconColor); };
    auto add = [&](AppBarActionButton *button, const QString &objectName, const QString &accessibleName,
                   const QString &toolTip = {}) {
        button->setObjectName(objectName);
        button->setAccessibleName(accessibleName);
        // Without a tooltip of its own, a button shows its accessible name.
        button->setToolTip(toolTip.isEmpty() ? accessibleName : toolTip);
        row->addWidget(button);
        return button;
    };
    _help = add(new AppBarActionButton(icon(_theme.icons().help_regular()), actions.help, 0, true, false, this),
                QStringLiteral("helpButton"), actions.helpName);
    _settings = add(new AppBarActionButton(icon(_theme.icons().settings_regular()), actions.settings, 14, true, false,
                                           this),
                    QStringLiteral("settingsButton"), actions.settingsName);
    _language = add(new AppBarActionButton(languageLabel, actions.language, 14, true, ignoreLanguageClicks, this),
                    QStringLiteral("languageButton"), actions.languageName, actions.languageDescription);
    // With no row spacing, the gap of 14 is part of the button, so a hidden user button leaves no
    // gap behind.
    _user = add(new AppBarActionButton(icon(_theme.icons().person_regular()), actions.user, 14, showUserButton,
                                       ignoreUserInfoButton, this),
                QStringLiteral("userButton"), actions.userName);
    // Together with the last button's own right margin of 4, this makes 48, equal to the left
    // margin of the bar.
    row->addSpacing(44);
}

void MivraAppBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), _theme.colors().appBg());
    painter.fillRect(QRect(0, height() - 1, width(), 1), _theme.colors().divider());
}
