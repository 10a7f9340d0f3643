/*
 * Converts proxy records two ways: into Qt proxy objects to connect through, and into one line for
 * logs. Both keep the input order and treat an empty list as direct.
 */
#include "providers/proxy_list.h"

#include <QStringList>

namespace ProxyList {

QList<QNetworkProxy> routes(const QList<Proxy> &proxies)
{
    QList<QNetworkProxy> routes;
    for (const auto &proxy : proxies) {
        if (proxy.pacString() == QLatin1String("DIRECT")) {
            routes << QNetworkProxy(QNetworkProxy::NoProxy);
            continue;
        }
        bool ok = false;
        const int port = proxy.port().trimmed().toInt(&ok);
        // The range is checked before the cast below: 70000 would otherwise wrap to 4464. An empty
        // or non-numeric port fails the conversion.
        if (!ok || port <= 0 || port > 65535)
            continue;
        QString host = proxy.host().trimmed();
        // An IPv6 host "[::1]" becomes "::1"; "[]" becomes empty and is skipped below.
        if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
            host = host.mid(1, host.size() - 2);
        if (host.isEmpty())
            continue;
        routes << QNetworkProxy(QNetworkProxy::HttpProxy, host, quint16(port), proxy.user(), proxy.password());
    }
    if (routes.isEmpty())
        routes << QNetworkProxy(QNetworkProxy::NoProxy);
    return routes;
}

QString describe(const QList<Proxy> &proxies)
{
    if (proxies.isEmpty())
        return QStringLiteral("DIRECT");
    QStringList items;
    for (const auto &proxy : proxies)
        items << proxy.pacString();
    return items.join(QStringLiteral("; "));
}

} // namespace ProxyList
