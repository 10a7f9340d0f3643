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
    row->setContentsMargins(48, 0, 0, 1);
    row->setSpacing(0);

    auto *logo = new QSvgWidget(MivraImages::resolve(_theme.images().brandLogo()), this);
    logo->setFixedSize(qRound(_theme.design().logoIconWitdth()), qRound(_theme.design().logoIconHeight()));
    row->addWidget(logo, 0, Qt::AlignVCenter);
    row->addStretch(1);

    const QColor iconColor = _theme.colors().headerIcons();
    auto icon = [&](const MivraIcon &glyph) { return new IconLabel(glyph, 20, iconColor); };
    row->addWidget(new AppBarActionButton(icon(_theme.icons().help_regular()), actions.help, 0, true, false, this));
    row->addWidget(new AppBarActionButton(icon(_theme.icons().settings_regular()), actions.settings, 18, true, false, this));
    _language = new AppBarActionButton(languageLabel, actions.language, 18, true, ignoreLanguageClicks, this);
    row->addWidget(_language);
    _user = new AppBarActionButton(icon(_theme.icons().person_regular()), actions.user, 18, showUserButton,
                                   ignoreUserInfoButton, this);
    row->addWidget(_user);
    row->addSpacing(48);
}

void MivraAppBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), _theme.colors().appBg());
    painter.fillRect(QRect(0, height() - 1, width(), 1), _theme.colors().divider());
}
