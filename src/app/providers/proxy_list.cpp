#include "providers/proxy_list.h"

#include <QStringList>

namespace ProxyList {

namespace {

QString stripCredentials(const QString &item)
{
    const QString trimmed = item.trimmed();
    if (!trimmed.startsWith(QLatin1String("PROXY "), Qt::CaseInsensitive))
        return trimmed;
    const QString address = trimmed.mid(6).trimmed();
    const auto at = address.lastIndexOf(QLatin1Char('@'));
    return QStringLiteral("PROXY ") + (at < 0 ? address : address.mid(at + 1));
}

} // namespace

QList<QNetworkProxy> parse(const QString &list)
{
    QList<QNetworkProxy> routes;
    for (const auto &raw : list.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString item = raw.trimmed();
        if (item.compare(QLatin1String("DIRECT"), Qt::CaseInsensitive) == 0) {
            routes << QNetworkProxy(QNetworkProxy::NoProxy);
            continue;
        }
        if (!item.startsWith(QLatin1String("PROXY "), Qt::CaseInsensitive))
            continue;
        QString address = item.mid(6).trimmed();
        QString user, password;
        const auto at = address.lastIndexOf(QLatin1Char('@'));
        if (at >= 0) {
            const QString credentials = address.left(at);
            address = address.mid(at + 1);
            const auto colon = credentials.indexOf(QLatin1Char(':'));
            user = credentials.left(colon);
            password = colon < 0 ? QString() : credentials.mid(colon + 1);
        }
        const auto colon = address.lastIndexOf(QLatin1Char(':'));
        bool ok = false;
        const int port = colon < 0 ? 0 : address.mid(colon + 1).toInt(&ok);
        if (!ok || port <= 0 || port > 65535)
            continue;
        QString host = address.left(colon);
        if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
            host = host.mid(1, host.size() - 2);
        routes << QNetworkProxy(QNetworkProxy::HttpProxy, host, quint16(port), user, password);
    }
    return routes;
}

QString withoutCredentials(const QString &list)
{
    QStringList items;
    for (const auto &item : list.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        items << stripCredentials(item);
    return items.join(QStringLiteral("; "));
}

} // namespace ProxyList
