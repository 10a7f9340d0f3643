/*
 * Keeps a single page on the stack and builds a new one from the route whenever navigate() is
 * called or the language changes. The constructor sets replaceRoute in the context before the
 * first rebuild(), because buildPage() hands that context to the page it makes.
 */
#include "main/mivra_app.h"

#include "controls/reading_order_focus.h"
#include "env/env.h"
#include "pages/engineering_home_page.h"
#include "pages/engineering_page.h"
#include "pages/home_page.h"
#include "pages/welcome_page.h"
#include "utils/translations.h"

#include <QTimer>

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
    // rebuild() can run inside a handler of the old page, for instance when that page changed the
    // language, so deleteLater() keeps it alive until control is back in the event loop.
    while (count() > 0) {
        QWidget *old = widget(0);
        removeWidget(old);
        old->hide();
        old->deleteLater();
    }
    QWidget *page = buildPage(_route);
    setCurrentIndex(addWidget(page));
    ReadingOrderFocus::enter(page);
}

QWidget *MivraApp::buildPage(const QString &route)
{
    if (route == homeRoute)
        return new HomePage(_context);
    if (route == engineeringRoute)
        return new EngineeringPage(_context);
    if (route == engineeringHomeRoute)
        return new EngineeringHomePage(_context);
    // An unknown route ends up here too, so there is always a page to show.
    return new WelcomePage(_context);
}
