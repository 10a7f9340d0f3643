#pragma once

#include "providers/http_client.h"
#include "providers/platform_proxy_channel.h"

#include <QCoro/QCoroTask>

#include <memory>

// Makes the program's HTTP clients.
class XeloProvider
{
public:
    // The roots file and the platform's proxy channel are injectable for tests.
    explicit XeloProvider(QString trustedRootsPath = {}, std::shared_ptr<PlatformProxyChannel> proxyChannel = {},
                          EnvironmentProxyRule environment = EnvironmentProxyRule());

    // A new client: the trusted roots loaded, the proxy-aware connection layer
    // installed, connect time-out 10 s, the standard retry policy.
    QCoro::Task<std::shared_ptr<HttpClient>> xelo();

private:
    QString _trustedRootsPath;
    std::shared_ptr<PlatformProxyChannel> _proxyChannel;
    EnvironmentProxyRule _environment;
    Logger &_logger;
};
