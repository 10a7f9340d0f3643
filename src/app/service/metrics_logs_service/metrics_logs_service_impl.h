#pragma once

#include "service/metrics_logs_service/metrics_logs_api.h"
#include "service/metrics_logs_service/metrics_logs_service.h"
#include "service/tallo_service.h"
#include "utils/log_initializer.h"
#include "utils/logger.h"

#include <memory>

class MetricsLogsServiceImpl : public MetricsLogsService
{
public:
    MetricsLogsServiceImpl(std::shared_ptr<IConfig> config, std::shared_ptr<HttpClient> client,
                           std::shared_ptr<TalloService> tallo, LogInitializer &logs = LogInitializer::instance());

    QCoro::Task<> sendCount(MetricRequest request) override;
    // Zips the last week's log files into the data folder (owner only),
    // uploads them and removes the archive again, whatever the outcome.
    QCoro::Task<LogResponse> sendLog() override;

private:
    static QCoro::Task<std::optional<QString>> customerId(std::shared_ptr<TalloService> tallo);
    QCoro::Task<LogResponse> zipHashAndUpload(QString archivePath);

    std::shared_ptr<IConfig> _config;
    MetricsLogsApi _api;
    std::shared_ptr<TalloService> _tallo;
    LogInitializer &_logs;
    Logger &_logger;
};
