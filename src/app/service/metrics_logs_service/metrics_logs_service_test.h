#pragma once

#include "service/metrics_logs_service/metrics_logs_service.h"

// The local build's stand-in: nothing leaves the machine.
class MetricsLogsServiceTest : public MetricsLogsService
{
public:
    QCoro::Task<> sendCount(MetricRequest request) override;
    QCoro::Task<LogResponse> sendLog() override;
};
