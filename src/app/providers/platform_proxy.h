#pragma once

#include "data/proxy.h"
#include "providers/platform_proxy_channel.h"

#include <QCoro/QCoroTask>
#include <QList>

#include <memory>

// Asks the platform which proxies apply to an address.
class PlatformProxy
{
public:
    explicit PlatformProxy(std::shared_ptr<PlatformProxyChannel> channel);

    // Without duplicates, "http" before "https" before the rest. Throws when
    // the platform call fails or its answer is not a JSON array.
    QCoro::Task<QList<Proxy>> getPlatformProxies(QString url);

    // The decoding step alone.
    static QList<Proxy> decode(const QString &answer);

private:
    std::shared_ptr<PlatformProxyChannel> _channel;
};
