/*
 * Fills a registry with the services that fit its environment. Several types are registered more
 * than once with environment lists that do not overlap, so one registration takes effect and the
 * others are skipped. Factories fetch what they depend on at lookup, not here, so their order
 * among themselves is free. The HTTP client and the download manager are built and awaited midway,
 * and until the coroutine has finished the registry is only partly filled.
 */
#include "injector/configure_dependencies.h"

#include "injector/local_stand_ins.h"

#include "config/cn_config.h"
#include "config/kr_config.h"
#include "config/remote_config.h"
#include "controllers/dev_download_controller.h"
#include "data/storage_device_detection.h"
#include "downloader/download_manager_provider.h"
#include "env/env.h"
#include "providers/rest_client_xelo_provider.h"
#include "service/auth_service/api_vuro_service.h"
#include "service/auth_service/dev_vuro_service.h"
#include "service/geo_location_service.h"
#include "service/integration_service/api_integration_service.h"
#include "service/logout_service/engineering_logout_service.h"
#include "service/metrics_logs_service/metrics_logs_service_impl.h"
#include "service/metrics_logs_service/metrics_logs_service_test.h"
#include "service/network_connectivity_service.h"
#include "service/storage_device_detection_service.h"
#include "service/system_connectivity_source.h"
#include "service/tallo_service.h"
#include "validations/download_validations.h"

namespace {
// An environment name outside this list leaves the types registered with it unregistered, and
// looking them up throws.
const QStringList kAllEnvironments{Environments::engineering, Environments::local, Environments::remote};
} // namespace

// The context is taken by value so that it lives in the coroutine's frame across the awaits. The
// registry is only referenced and must outlive the task.
QCoro::Task<> configureDependencies(ServiceRegistry &registry, DependencyContext context)
{
    // Where the catalogue, download and metrics services answer from the local
    // account, and where they talk to a backend.
    const QStringList standIns = context.localStandIns ? QStringList{Environments::local, Environments::engineering}
                                                       : QStringList{Environments::local};
    const QStringList backend = context.localStandIns ? QStringList{Environments::remote}
                                                      : QStringList{Environments::engineering, Environments::remote};

    // The remote environment gets its sign-in service from a separate registration further down.
    registry.registerFactory<AuthService>([](ServiceRegistry &) { return std::make_shared<DevVuroService>(); },
                                          {Environments::engineering, Environments::local});
    // Without an environment list this is registered everywhere, as is KRConfig below, because
    // updateDependencies looks them up when the region changes.
    registry.registerFactory<CNConfig>([](ServiceRegistry &) { return std::make_shared<CNConfig>(); });
    // Each lookup builds a new service, but all of them share the one box store captured here.
    registry.registerFactory<TalloService>([store = context.boxStore, data = context.paths.data()](ServiceRegistry &) {
        return std::make_shared<TalloService>(store, data);
    });
    // Registered under the interface, so this is the configuration services get until a region
    // switch hands them another.
    registry.registerFactory<IConfig>([](ServiceRegistry &) { return std::make_shared<RemoteConfig>(); },
                                      kAllEnvironments);
    registry.registerFactory<KRConfig>([](ServiceRegistry &) { return std::make_shared<KRConfig>(); });
    registry.registerFactory<MetricsLogsService>([](ServiceRegistry
                                                        &) { return std::make_shared<MetricsLogsServiceTest>(); },
                                                 standIns);
    registry.registerFactory<StorageDeviceDetectionService>(
        [](ServiceRegistry &) {
            // The service is new on each lookup, while the detection behind it is the one shared
            // instance.
            return std::make_shared<StorageDeviceDetectionService>(StorageDeviceDetection::instance());
        },
        kAllEnvironments);
    registry.registerFactory<UrlLauncherController>([](ServiceRegistry
                                                           &) { return std::make_shared<UrlLauncherController>(); },
                                                    kAllEnvironments);

    // This local pointer keeps the provider alive across both awaits, also when it was created
    // here and nobody else holds it.
    auto provider = context.xeloProvider ? context.xeloProvider : std::make_shared<XeloProvider>();
    RestClientXeloProvider restClientProvider(*provider);
    auto makingClient = restClientProvider.xelo();
    std::shared_ptr<HttpClient> client = co_await std::move(makingClient);
    // One client for all: each factory below that asks for HttpClient receives this same object.
    registry.registerSingleton<HttpClient>(client);

    DownloadManagerProvider downloadManagerProvider(*provider);
    // The manager starts out with the default region's headers. updateDependencies later clears or
    // sets the headers on the manager's client to suit the region.
    auto makingDownloader = downloadManagerProvider.downloadManager(RemoteConfig().downloadHeaders());
    std::shared_ptr<DownloadManager> downloader = co_await std::move(makingDownloader);
    registry.registerSingleton<DownloadManager>(std::move(downloader));
    registry.registerFactory<DownloadValidations>(
        [](ServiceRegistry &r) {
            // The factories use the registry passed in at lookup rather than capturing one, so
            // they see what is registered at that moment.
            return std::make_shared<DownloadValidations>(r.get<StorageDeviceDetectionService>());
        },
        kAllEnvironments);

    registry.registerFactory<GeoLocationService>(
        [](ServiceRegistry &r) {
            return std::make_shared<GeoLocationService>(r.get<HttpClient>(), r.get<IConfig>(),
                                                        Env::geoLocationCloudfrontUrl());
        },
        kAllEnvironments);
    // The local account's pictures come from the loopback server, like its package.
    registry.registerFactory<IntegrationService>(makeFileIntegrationService, standIns);
    registry.registerFactory<IntegrationService>(
        [](ServiceRegistry &r) {
            return std::make_shared<ApiIntegrationService>(r.get<IConfig>(), r.get<HttpClient>());
        },
        backend);
    registry.registerFactory<LogoutService>(
        [](ServiceRegistry &r) {
            return std::make_shared<EngineeringLogoutService>(r.get<AuthService>(), r.get<IntegrationService>(),
                                                              r.get<TalloService>());
        },
        {Environments::engineering});
    registry.registerFactory<LogoutService>(
        [](ServiceRegistry &r) {
            // Sign-in and integration services are fetched at lookup, so a logout service obtained
            // after a region switch works with the new region's services. One obtained earlier
            // keeps the old ones.
            return std::make_shared<LogoutService>(r.get<AuthService>(), r.get<IntegrationService>(),
                                                   r.get<TalloService>());
        },
        {Environments::local, Environments::remote});
    registry.registerFactory<MetricsLogsService>(
        [](ServiceRegistry &r) {
            return std::make_shared<MetricsLogsServiceImpl>(r.get<IConfig>(), r.get<HttpClient>(),
                                                            r.get<TalloService>());
        },
        backend);
    registry.registerFactory<NetworkConnectivityService>(
        [](ServiceRegistry &r) {
            return std::make_shared<NetworkConnectivityService>(r.get<HttpClient>(),
                                                                std::make_shared<SystemConnectivitySource>(),
                                                                Env::publicIpAddressUrl());
        },
        kAllEnvironments);

    // Completes the sign-in registration at the top, which covers engineering and local.
    registry.registerFactory<AuthService>(
        [](ServiceRegistry &r) {
            return std::make_shared<ApiVuroService>(r.get<IConfig>(), r.get<HttpClient>(),
                                                    r.get<UrlLauncherController>());
        },
        {Environments::remote});
    // Built on first lookup and then shared, so the catalogue's pictures and the demo package are
    // served by the same server object. Where only the backend list applies it is not registered
    // at all.
    registry.registerLazySingleton<LocalPackageServer>(
        [](ServiceRegistry &) {
            return std::make_shared<LocalPackageServer>(DevDownloadController::packagePath(),
                                                        LocalPackageServer::vehicleImagesFolder());
        },
        standIns);
    registry.registerFactory<DownloadController>(makeDevDownloadController, standIns);
    registry.registerFactory<DownloadController>(
        [](ServiceRegistry &r) {
            return std::make_shared<DownloadController>(r.get<IConfig>(), r.get<HttpClient>(),
                                                        r.get<DownloadManager>());
        },
        backend);
}
