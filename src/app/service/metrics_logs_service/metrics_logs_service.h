#pragma once

#include "data/log_response.h"
#include "data/metric_request.h"

#include <QCoro/QCoroTask>

// Sends metric events and the last week's logs to the metrics-and-logs backend.
class MetricsLogsService
{
public:
    virtual ~MetricsLogsService() = default;
    virtual QCoro::Task<> sendCount(MetricRequest request) = 0;
    virtual QCoro::Task<LogResponse> sendLog() = 0;
};
