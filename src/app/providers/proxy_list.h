#pragma once

#include <QList>
#include <QNetworkProxy>
#include <QString>

// Proxy-list texts: items "PROXY [user:password@]host:port" or "DIRECT",
// separated by ";".
namespace ProxyList {

// The connection routes, in order; an unreadable item is skipped.
QList<QNetworkProxy> parse(const QString &list);

// The same text with every "user:password@" removed, for logs.
QString withoutCredentials(const QString &list);

} // namespace ProxyList
