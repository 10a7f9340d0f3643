/*
 * Chooses the way out for a request: the host's proxies are first fetched into the cache, then the
 * cached list or the environment's rule is turned into routes, and each route is paired with a
 * network access manager. Cache entries and managers stay as long as this object lives and are
 * reused by later requests.
 */
#include "providers/proxy_aware_http_client.h"

#include "exceptions/http_exception.h"
#include "providers/log_redaction.h"
#include "providers/proxy_list.h"
#include "utils/async.h"

ProxyAwareHttpClient::ProxyAwareHttpClient(std::shared_ptr<PlatformProxy> platformProxy,
                                           EnvironmentProxyRule environment, QObject *parent)
    : QObject(parent), _platformProxy(std::move(platformProxy)), _environment(std::move(environment)),
      _logger(Logger::get(QStringLiteral("ProxyAwareHttpClient")))
{
}

QCoro::Task<> ProxyAwareHttpClient::resolveProxies(QUrl url)
{
    const QString host = cacheKey(url);
    if (_cache.contains(host))
        co_return;
    const auto alive = Async::guard(this);
    auto asking = _platformProxy->getPlatformProxies(url.toString());
    const auto proxies = co_await std::move(asking);
    if (alive)
        _cache.insert(host, proxies);
}

QList<Proxy> ProxyAwareHttpClient::findProxy(const QUrl &url)
{
    // An unknown host and a cached empty list look the same here; both fall through to the
    // environment's rule.
    const QList<Proxy> cached = _cache.value(cacheKey(url));
    if (!cached.isEmpty()) {
        _logger.info(QStringLiteral("Connecting to ") + LogRedaction::address(url) + QStringLiteral(" using Proxy: ")
                     + ProxyList::describe(cached));
        return cached;
    }
    const QList<Proxy> rule = _environment.forUrl(url);
    _logger.info(QStringLiteral("Connecting to ") + LogRedaction::address(url) + QStringLiteral(" from Environment: ")
                 + ProxyList::describe(rule));
    return rule;
}

QCoro::Task<QList<ProxyAwareHttpClient::Route>> ProxyAwareHttpClient::openUrl(QUrl url)
{
    const auto alive = Async::guard(this);
    auto resolving = resolveProxies(url);
    co_await std::move(resolving);
    // The resolving step returns normally even when this object was deleted meanwhile, so it must
    // be checked again before members are used.
    if (!alive)
        throw HttpException(HttpException::Kind::transport, QStringLiteral("The connection was closed."));
    QList<Route> routes;
    for (const auto &proxy : ProxyList::routes(findProxy(url)))
        routes << Route{managerFor(proxy), proxy};
    co_return routes;
}

QNetworkAccessManager *ProxyAwareHttpClient::managerFor(const QNetworkProxy &proxy)
{
    // Credentials are part of the key, so the same proxy with another user gets its own manager.
    // The key holds the password and must not be logged.
    const QString key = QStringLiteral("%1|%2|%3|%4|%5")
                            .arg(int(proxy.type()))
                            .arg(proxy.hostName())
                            .arg(proxy.port())
                            .arg(proxy.user(), proxy.password());
    if (auto *manager = _managers.value(key))
        return manager;
    auto *manager = new QNetworkAccessManager(this);
    manager->setProxy(proxy);
    // Whoever issues a request must delete its reply.
    manager->setAutoDeleteReplies(false);
    _managers.insert(key, manager);
    return manager;
}

void ProxyAwareHttpClient::close(bool)
{
    // Not forced: connections close once their requests are done.
    for (auto *manager : std::as_const(_managers))
        manager->clearConnectionCache();
}
