#pragma once

#include "data/proxy.h"

#include <QList>
#include <QNetworkProxy>
#include <QString>

// The proxies that apply to one destination, as structured records all the
// way to the connection: credentials may hold any character (";", "@", ":")
// and are never parsed back out of a text.
namespace ProxyList {

// The connection routes, in order: "http" and "https" items go through their
// proxy with its credentials, other kinds connect directly; an item without a
// usable port is skipped. No usable item: a direct connection.
QList<QNetworkProxy> routes(const QList<Proxy> &proxies);

// For logs: host and port of each item, "DIRECT" for other kinds or none at all.
QString describe(const QList<Proxy> &proxies);

} // namespace ProxyList
