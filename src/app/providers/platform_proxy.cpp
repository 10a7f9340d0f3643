/*
 * Gets the proxies for a URL in one round trip over the channel: the answer text comes back, then
 * the decoding step parses it, drops repeats and sorts. Nothing is kept between calls, and a
 * failure in either step reaches the caller as an exception.
 */
#include "providers/platform_proxy.h"

#include "exceptions/app_exception.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include <algorithm>

PlatformProxy::PlatformProxy(std::shared_ptr<PlatformProxyChannel> channel) : _channel(std::move(channel)) {}

QList<Proxy> PlatformProxy::decode(const QString &answer)
{
    QJsonParseError error;
    const auto document = QJsonDocument::fromJson(answer.toUtf8(), &error);
    // Empty text fails to parse and throws as well, while "[]" passes and gives an empty list.
    if (error.error != QJsonParseError::NoError || !document.isArray())
        throw AppException(QStringLiteral("The platform's proxy answer is not a JSON array."));
    QList<Proxy> proxies;
    QSet<Proxy> seen;
    for (const auto &item : document.array()) {
        if (!item.isObject())
            throw AppException(QStringLiteral("The platform's proxy answer holds a non-object item."));
        const Proxy proxy = Proxy::fromJson(item.toObject());
        if (!seen.contains(proxy)) {
            seen.insert(proxy);
            proxies << proxy;
        }
    }
    // Stable, so items of equal priority keep the platform's own order.
    std::stable_sort(proxies.begin(), proxies.end(),
                     [](const Proxy &a, const Proxy &b) { return a.priority() < b.priority(); });
    return proxies;
}

QCoro::Task<QList<Proxy>> PlatformProxy::getPlatformProxies(QString url)
{
    QVariantMap arguments;
    arguments.insert(QStringLiteral("url"), url);
    const QString method = QStringLiteral("getPlatformProxy");
    // The channel stays while it answers, even when this object goes.
    const std::shared_ptr<PlatformProxyChannel> channel = _channel;
    auto asking = channel->invokeMethod(method, arguments);
    const QString answer = co_await std::move(asking);
    // Only locals are used after the wait, as this object may be gone.
    co_return decode(answer);
}
