#include "main/mivra_app.h"

#include "components/mivra_app_bar.h"
#include "env/env.h"
#include "pages/home_page.h"
#include "pages/welcome_page.h"
#include "utils/translations.h"

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

MivraApp::MivraApp(MetricStreamService &stream, QString initialRoute, AppContext context, QWidget *parent)
    : QStackedWidget(parent), _stream(stream), _route(std::move(initialRoute)), _context(std::move(context))
{
    QPointer self(this);
    _context.replaceRoute = [self](const QString &route) {
        // Never inside the old page's own call stack.
        QTimer::singleShot(0, self, [self, route] {
            if (self)
                self->navigate(route);
        });
    };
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
        old->hide();
        old->deleteLater();
    }
    QWidget *page = buildPage(_route);
    setCurrentIndex(addWidget(page));
    page->setFocus();
}

QWidget *MivraApp::buildPage(const QString &route)
{
    if (route == homeRoute)
        return new HomePage(_context);
    if (route == engineeringRoute)
        return engineeringStandIn();
    return new WelcomePage(_context);
}

// Until the engineering pages exist: the bar and a title.
QWidget *MivraApp::engineeringStandIn()
{
    const ThemeController &theme = *_context.theme;
    auto *page = new QWidget;
    page->setObjectName(engineeringRoute);
    page->setAutoFillBackground(true);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    auto *language = new QLabel(Translations::instance().language().toUpper());
    language->setFont(theme.fonts().regular().bodyMedium());
    column->addWidget(new MivraAppBar(true, QStringLiteral("appBar"), language, {}, false, theme));
    auto *heading = new QLabel(QStringLiteral("Engineering session"));
    heading->setFont(theme.fonts().light().displayLarge());
    heading->setContentsMargins(48, 32, 48, 32);
    column->addWidget(heading);
    column->addStretch();
    return page;
}
