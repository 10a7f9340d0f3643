#include "injector/configure_dependencies.h"

#include "config/cn_config.h"
#include "config/kr_config.h"
#include "config/remote_config.h"
#include "env/env.h"
#include "providers/rest_client_xelo_provider.h"
#include "service/geo_location_service.h"
#include "service/network_connectivity_service.h"
#include "service/system_connectivity_source.h"
#include "service/tallo_service.h"

namespace {
const QStringList kAllEnvironments{Environments::engineering, Environments::local, Environments::remote};
} // namespace

QCoro::Task<> configureDependencies(ServiceRegistry &registry, DependencyContext context)
{
    registry.registerFactory<CNConfig>([](ServiceRegistry &) { return std::make_shared<CNConfig>(); });
    registry.registerFactory<TalloService>([store = context.boxStore, data = context.paths.data()](ServiceRegistry &) {
        return std::make_shared<TalloService>(store, data);
    });
    registry.registerFactory<IConfig>([](ServiceRegistry &) { return std::make_shared<RemoteConfig>(); },
                                      kAllEnvironments);
    registry.registerFactory<KRConfig>([](ServiceRegistry &) { return std::make_shared<KRConfig>(); });

    auto provider = context.xeloProvider ? context.xeloProvider : std::make_shared<XeloProvider>();
    RestClientXeloProvider restClientProvider(*provider);
    auto client = co_await restClientProvider.xelo();
    registry.registerSingleton<HttpClient>(client);

    registry.registerFactory<GeoLocationService>(
        [](ServiceRegistry &r) {
            return std::make_shared<GeoLocationService>(r.get<HttpClient>(), r.get<IConfig>(),
                                                        Env::geoLocationCloudfrontUrl());
        },
        kAllEnvironments);
    registry.registerFactory<NetworkConnectivityService>(
        [](ServiceRegistry &r) {
            return std::make_shared<NetworkConnectivityService>(r.get<HttpClient>(),
                                                                std::make_shared<SystemConnectivitySource>(),
                                                                Env::publicIpAddressUrl());
        },
        kAllEnvironments);
}
