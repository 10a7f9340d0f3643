/*
 * Builds an HTTP client in two stages: the roots are loaded asynchronously, then the proxy-aware
 * connection and the client are put together with them.
 */
#include "providers/xelo_provider.h"

#include "providers/system_proxy_channel.h"
#include "providers/trusted_roots.h"
#include "utils/assets.h"

// An empty path selects the bundled asset and a null channel the system's proxy settings, so a
// provider made without arguments is complete.
XeloProvider::XeloProvider(QString trustedRootsPath, std::shared_ptr<PlatformProxyChannel> proxyChannel,
                           EnvironmentProxyRule environment)
    : _trustedRootsPath(trustedRootsPath.isEmpty() ? assetPath(kTrustedRootsAsset) : std::move(trustedRootsPath)),
      _proxyChannel(proxyChannel ? std::move(proxyChannel) : std::make_shared<SystemProxyChannel>()),
      _environment(std::move(environment)), _logger(Logger::get(QStringLiteral("XeloProvider")))
{
}

QCoro::Task<std::shared_ptr<HttpClient>> XeloProvider::xelo()
{
    // Nothing of this provider is read after the wait: it may be gone by then.
    auto proxies = std::make_shared<PlatformProxy>(_proxyChannel);
    EnvironmentProxyRule environment = _environment;
    // Bound to the Logger object itself, not to the member, so using it later does not read the
    // provider.
    Logger &logger = _logger;
    auto loading = loadTrustedRootCA(_trustedRootsPath);
    // A loading failure is thrown from here to the caller, before a connection or client has been
    // made.
    const QSslConfiguration tls = co_await std::move(loading);
    auto connection = std::make_shared<ProxyAwareHttpClient>(std::move(proxies), std::move(environment));
    logger.info(QStringLiteral("Finished loading trusted root CA"));
    connection->setConnectionTimeout(std::chrono::seconds(10));
    co_return std::make_shared<HttpClient>(std::move(connection), tls, RetryPolicy::standard(), logger);
}
