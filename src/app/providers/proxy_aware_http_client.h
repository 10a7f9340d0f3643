#pragma once

#include "providers/environment_proxy_rule.h"
#include "providers/platform_proxy.h"
#include "utils/logger.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QObject>
#include <QUrl>

#include <chrono>
#include <memory>

// The connection layer under the HTTP client. For each destination host it
// asks the platform once which proxies apply and keeps the answer; each
// request then goes out through the listed routes in order, one network
// access manager per route.
class ProxyAwareHttpClient : public QObject
{
    Q_OBJECT

public:
    struct Route
    {
        QNetworkAccessManager *manager;
        QNetworkProxy proxy;
    };

    explicit ProxyAwareHttpClient(std::shared_ptr<PlatformProxy> platformProxy,
                                  EnvironmentProxyRule environment = EnvironmentProxyRule(), QObject *parent = nullptr);

    // Resolves the host's proxies (once per host), then answers the routes
    // to try, in order; never empty.
    QCoro::Task<QList<Route>> openUrl(QUrl url);

    QCoro::Task<> resolveProxies(QUrl url);

    // The proxies for the address: the host's cached list when it names
    // proxies, else the environment's rule (none: direct). Logs which one
    // applies, with hosts and ports only.
    QList<Proxy> findProxy(const QUrl &url);

    std::chrono::milliseconds connectionTimeout() const { return _connectionTimeout; }
    void setConnectionTimeout(std::chrono::milliseconds timeout) { _connectionTimeout = timeout; }

    // Lets requests under way finish.
    void close(bool force = false);

    static QString cacheKey(const QUrl &url) { return url.host().toLower(); }

private:
    QNetworkAccessManager *managerFor(const QNetworkProxy &proxy);

    std::shared_ptr<PlatformProxy> _platformProxy;
    EnvironmentProxyRule _environment;
    QHash<QString, QList<Proxy>> _cache;
    QHash<QString, QNetworkAccessManager *> _managers;
    std::chrono::milliseconds _connectionTimeout{std::chrono::seconds(10)};
    Logger &_logger;
};
