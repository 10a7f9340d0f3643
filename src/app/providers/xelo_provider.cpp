#include "providers/xelo_provider.h"

#include "providers/system_proxy_channel.h"
#include "providers/trusted_roots.h"
#include "utils/assets.h"

XeloProvider::XeloProvider(QString trustedRootsPath, std::shared_ptr<PlatformProxyChannel> proxyChannel,
                           EnvironmentProxyRule environment)
    : _trustedRootsPath(trustedRootsPath.isEmpty() ? assetPath(kTrustedRootsAsset) : std::move(trustedRootsPath)),
      _proxyChannel(proxyChannel ? std::move(proxyChannel) : std::make_shared<SystemProxyChannel>()),
      _environment(std::move(environment)), _logger(Logger::get(QStringLiteral("XeloProvider")))
{
}

QCoro::Task<std::shared_ptr<HttpClient>> XeloProvider::xelo()
{
    const QSslConfiguration tls = co_await loadTrustedRootCA(_trustedRootsPath);
    auto connection = std::make_shared<ProxyAwareHttpClient>(std::make_shared<PlatformProxy>(_proxyChannel),
                                                             _environment);
    _logger.info(QStringLiteral("Finished loading trusted root CA"));
    connection->setConnectionTimeout(std::chrono::seconds(10));
    co_return std::make_shared<HttpClient>(std::move(connection), tls, RetryPolicy::standard(), _logger);
}
