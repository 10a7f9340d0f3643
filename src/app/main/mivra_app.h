#pragma once

#include "service/metric_stream_service.h"
#include "themes/theme_controller.h"

#include <QStackedWidget>

// The application root: the two routes, the theme and the language. It is
// rebuilt whenever the language changes.
class MivraApp : public QStackedWidget
{
    Q_OBJECT

public:
    static inline const QString welcomeRoute = QStringLiteral("/welcomePage");
    static inline const QString engineeringRoute = QStringLiteral("/engineeringPage");

    MivraApp(MetricStreamService &stream, QString initialRoute, const ThemeController &theme,
             QWidget *parent = nullptr);

    const QString &route() const { return _route; }
    QString title() const;
    void navigate(const QString &route);

private:
    void rebuild();
    QWidget *buildPage(const QString &route);

    MetricStreamService &_stream;
    QString _route;
    const ThemeController &_theme;
};
