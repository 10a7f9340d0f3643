#pragma once

#include "workflow/app_context.h"
#include "service/metric_stream_service.h"

#include <QStackedWidget>

// The application root: the routes, the theme and the language. The current
// page is rebuilt whenever the language changes.
class MivraApp : public QStackedWidget
{
    Q_OBJECT

public:
    static inline const QString welcomeRoute = QStringLiteral("/welcomePage");
    static inline const QString engineeringRoute = QStringLiteral("/engineeringPage");
    static inline const QString homeRoute = QStringLiteral("/homePage");
    static inline const QString engineeringHomeRoute = QStringLiteral("/engineeringHomePage");

    // The context's replaceRoute is pointed at this root.
    MivraApp(MetricStreamService &stream, QString initialRoute, AppContext context, QWidget *parent = nullptr);

    const QString &route() const { return _route; }
    QString title() const;
    // Shows the route in place of the current page, which is not kept.
    void navigate(const QString &route);
    const AppContext &context() const { return _context; }
    // The download controller of the pages made from now on (after a region choice).
    void setDownloadController(DownloadController *controller) { _context.downloadController = controller; }

private:
    void rebuild();
    QWidget *buildPage(const QString &route);

    MetricStreamService &_stream;
    QString _route;
    AppContext _context;
};
