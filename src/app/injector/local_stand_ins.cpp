/*
 * Builds the catalogue and download services that answer from local data, and swaps them in after
 * a region switch. Both makers look up LocalPackageServer, so the registry must already hold it.
 */
#include "injector/local_stand_ins.h"

#include "config/i_config.h"
#include "controllers/dev_download_controller.h"
#include "downloader/local_package_server.h"
#include "service/integration_service/file_integration_service.h"
#include "service/metrics_logs_service/metrics_logs_service_test.h"

std::shared_ptr<IntegrationService> makeFileIntegrationService(ServiceRegistry &registry)
{
    // The callback holds a shared pointer, so the server lives at least as long as the service
    // that resolves addresses through it.
    return std::make_shared<FileIntegrationService>(QString(),
                                                    [server = registry.get<LocalPackageServer>()](
                                                        const QString &address) { return server->resolve(address); });
}

std::shared_ptr<DownloadController> makeDevDownloadController(ServiceRegistry &registry)
{
    return std::make_shared<DevDownloadController>(registry.get<IConfig>(), registry.get<HttpClient>(),
                                                   registry.get<DownloadManager>(), registry.get<LocalPackageServer>());
}

void restoreLocalStandIns(ServiceRegistry &registry)
{
    // The registry throws on a second registration of a type, so the regional services have to go
    // first.
    registry.unregister<IntegrationService>();
    registry.unregister<DownloadController>();
    registry.unregister<MetricsLogsService>();
    // Built once here and stored, unlike the factory registrations, which build anew on each
    // lookup.
    registry.registerSingleton<IntegrationService>(makeFileIntegrationService(registry));
    registry.registerSingleton<DownloadController>(makeDevDownloadController(registry));
    registry.registerSingleton<MetricsLogsService>(std::make_shared<MetricsLogsServiceTest>());
}
