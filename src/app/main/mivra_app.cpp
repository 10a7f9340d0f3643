#include "main/mivra_app.h"

#include "components/mivra_app_bar.h"
#include "config/brand_names.h"
#include "env/env.h"
#include "utils/translations.h"

#include <QLabel>
#include <QVBoxLayout>

MivraApp::MivraApp(MetricStreamService &stream, QString initialRoute, const ThemeController &theme, QWidget *parent)
    : QStackedWidget(parent), _stream(stream), _route(std::move(initialRoute)), _theme(theme)
{
    connect(&Translations::instance(), &Translations::languageChanged, this, &MivraApp::rebuild);
    rebuild();
}

QString MivraApp::title() const
{
    return Env::brand() + QStringLiteral(" Download Manager");
}

void MivraApp::navigate(const QString &route)
{
    _route = route;
    rebuild();
}

void MivraApp::rebuild()
{
    _stream.add(QStringLiteral("mivra_language"), Translations::instance().language());
    while (count() > 0) {
        QWidget *old = widget(0);
        removeWidget(old);
        old->deleteLater();
    }
    setCurrentIndex(addWidget(buildPage(_route)));
}

// Stand-in pages until the screens of the two routes exist.
QWidget *MivraApp::buildPage(const QString &route)
{
    auto *page = new QWidget;
    page->setObjectName(route);
    page->setAutoFillBackground(true);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *language = new QLabel(Translations::instance().language().toUpper());
    language->setFont(_theme.fonts().regular().bodyMedium());
    column->addWidget(new MivraAppBar(true, QStringLiteral("appBar"), language, {}, false, _theme));

    auto *body = new QVBoxLayout;
    body->setContentsMargins(48, 32, 48, 32);
    body->setSpacing(12);
    const QString brand = BrandNames::displayBrand();
    auto *heading = new QLabel(route == engineeringRoute
                                   ? QStringLiteral("Engineering session")
                                   : translate(QStringLiteral("loginMessage1"), {{QStringLiteral("brand"), brand}}));
    heading->setFont(_theme.fonts().light().displayLarge());
    heading->setWordWrap(true);
    body->addWidget(heading);
    auto *text = new QLabel(translate(QStringLiteral("loginMessage2")));
    text->setFont(_theme.fonts().light().bodyLarge());
    text->setStyleSheet(QStringLiteral("color: %1;").arg(_theme.colors().secondaryText().name()));
    text->setWordWrap(true);
    body->addWidget(text);
    auto *picture = new QLabel;
    picture->setPixmap(QPixmap(MivraImages::resolve(_theme.images().welcomePageVehicle())));
    body->addWidget(picture, 0, Qt::AlignHCenter);
    body->addStretch();
    column->addLayout(body, 1);
    return page;
}
