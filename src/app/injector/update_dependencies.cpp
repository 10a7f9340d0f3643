/*
 * Exchanges the sign-in, integration, download and metrics services for those of another region.
 * The old four are unregistered first, then the code picks a configuration and a sign-in service,
 * and the remaining three are built on that same configuration. The HTTP client and the download
 * manager stay as they are, apart from the default headers of the manager's client.
 */
#include "injector/update_dependencies.h"

#include "injector/local_stand_ins.h"

#include "config/cn_config.h"
#include "config/kr_config.h"
#include "config/remote_config.h"
#include "controllers/download_controller.h"
#include "downloader/download_manager.h"
#include "service/auth_service/api_tesk_service.h"
#include "service/auth_service/api_vuro_service.h"
#include "service/integration_service/api_integration_service.h"
#include "service/metrics_logs_service/metrics_logs_service_impl.h"
#include "service/tallo_service.h"
#include "utils/logger.h"

namespace {

// Integration, download and metrics services of a region, after its sign-in service.
void registerRegionalServices(ServiceRegistry &registry, const std::shared_ptr<IConfig> &config)
{
    // Needs HttpClient, DownloadManager and TalloService in the registry, so configureDependencies
    // must have finished.
    const auto client = registry.get<HttpClient>();
    registry.registerSingleton<IntegrationService>(std::make_shared<ApiIntegrationService>(config, client));
    registry.registerSingleton<DownloadController>(
        std::make_shared<DownloadController>(config, client, registry.get<DownloadManager>()));
    registry.registerSingleton<MetricsLogsService>(
        std::make_shared<MetricsLogsServiceImpl>(config, client, registry.get<TalloService>()));
}

} // namespace

void updateDependencies(ServiceRegistry &registry, const QString &code)
{
    // Registering a type twice throws, so the old entries go first. Code that already holds one of
    // these services keeps using the old region's object until it looks it up again.
    registry.unregister<AuthService>();
    registry.unregister<IntegrationService>();
    registry.unregister<DownloadController>();
    registry.unregister<MetricsLogsService>();

    Logger &logger = Logger::get(QStringLiteral("injector"));
    // The manager outlasts the switch, so the headers its client sends have to be changed here by
    // hand.
    HttpClient &downloads = *registry.get<DownloadManager>()->httpClient();
    const auto client = registry.get<HttpClient>();
    if (code == QLatin1String("KR")) {
        downloads.clearDefaultHeaders();
        const auto config = registry.get<KRConfig>();
        registry.registerSingleton<AuthService>(
            std::make_shared<ApiVuroService>(config, client, registry.get<UrlLauncherController>()));
        registerRegionalServices(registry, config);
        logger.info(QStringLiteral("KR dependencies set for country code: ") + code);
    } else if (code == QLatin1String("CN") || code == QLatin1String("HK") || code == QLatin1String("MO")) {
        // For example, "HK" clears the headers, takes CNConfig and signs in through
        // ApiTeskService.
        downloads.clearDefaultHeaders();
        const auto config = registry.get<CNConfig>();
        registry.registerSingleton<AuthService>(
            std::make_shared<ApiTeskService>(config, client, registry.get<UrlLauncherController>()));
        registerRegionalServices(registry, config);
        logger.info(QStringLiteral("CN dependencies set for country code: ") + code);
    } else {
        // Set again each time, because an earlier switch to KR or CN may have cleared them.
        downloads.setDefaultHeaders(RemoteConfig().downloadHeaders());
        // The factory builds a new configuration per lookup; fetching it once lets all four
        // services share one.
        const auto config = registry.get<IConfig>();
        registry.registerSingleton<AuthService>(
            std::make_shared<ApiVuroService>(config, client, registry.get<UrlLauncherController>()));
        registerRegionalServices(registry, config);
        logger.info(QStringLiteral("Default dependencies set for country code: ") + code);
    }
}

void switchEngineeringRegion(ServiceRegistry &registry, const QString &region, bool localStandIns)
{
    updateDependencies(registry, region);
    if (localStandIns)
        restoreLocalStandIns(registry);
}
