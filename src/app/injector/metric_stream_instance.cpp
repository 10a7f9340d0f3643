#include "injector/service_registry.h"
#include "service/metric_stream_service.h"
#include "service/metrics_logs_service/metrics_logs_service.h"

// The program's one metric stream sends through the registry's metrics service.
MetricStreamService &MetricStreamService::instance()
{
    static auto *service = new MetricStreamService(
        [] { return ServiceRegistry::instance().get<MetricsLogsService>(); });
    return *service;
}
