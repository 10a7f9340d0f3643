/*
 * Turns a query for the system proxy into JSON text. The address under "url" in the arguments goes
 * to proxiesAsJson on a worker thread, which asks Qt for the proxies and writes one object per
 * usable entry, in Qt's order. The class holds no state, so the worker needs nothing but its own
 * copy of the address.
 */
#include "providers/system_proxy_channel.h"

#include "exceptions/app_exception.h"

#include <QCoro/QCoroFuture>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkProxyFactory>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

QString SystemProxyChannel::proxiesAsJson(const QUrl &url)
{
    QJsonArray array;
    const auto proxies = QNetworkProxyFactory::systemProxyForQuery(QNetworkProxyQuery(url));
    for (const auto &proxy : proxies) {
        QString type;
        switch (proxy.type()) {
        case QNetworkProxy::NoProxy:
        // Goes on with the next proxy, not merely out of the switch, so a direct connection adds
        // no entry and a list of such entries alone gives [].
        case QNetworkProxy::DefaultProxy: continue;
        case QNetworkProxy::HttpProxy:
        case QNetworkProxy::HttpCachingProxy:
            // The type follows the scheme of the address asked about: an HTTP proxy on port 8080
            // is listed as "https" with port "8080" for an https address, and as "http" for
            // others.
            type = url.scheme() == QLatin1String("https") ? QStringLiteral("https") : QStringLiteral("http");
            break;
        case QNetworkProxy::Socks5Proxy: type = QStringLiteral("socks"); break;
        case QNetworkProxy::FtpCachingProxy: type = QStringLiteral("ftp"); break;
        }
        array.append(QJsonObject{{QStringLiteral("host"), proxy.hostName()},
                                 {QStringLiteral("port"), QString::number(proxy.port())},
                                 {QStringLiteral("type"), type},
                                 {QStringLiteral("user"), proxy.user()},
                                 {QStringLiteral("password"), proxy.password()}});
    }
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

QCoro::Task<QString> SystemProxyChannel::invokeMethod(QString method, QVariantMap arguments)
{
    if (method != QLatin1String("getPlatformProxy"))
        throw AppException(QStringLiteral("Unknown platform method: ") + method);
    const QUrl url(arguments.value(QStringLiteral("url")).toString());
    // Configuration scripts may take a while: keep the user-interface thread free.
    auto lookup = QtConcurrent::run([url] { return proxiesAsJson(url); });
    co_return co_await std::move(lookup);
}
