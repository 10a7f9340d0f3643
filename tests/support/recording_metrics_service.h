#pragma once

#include "exceptions/app_exception.h"
#include "service/metrics_logs_service/metrics_logs_service.h"

#include <QList>

// Collects the events handed to it; can be told to fail.
class RecordingMetricsService : public MetricsLogsService
{
public:
    QCoro::Task<> sendCount(MetricRequest request) override
    {
        sent << request;
        if (failing)
            throw AppException(QStringLiteral("metrics backend unreachable"));
        co_return;
    }
    QCoro::Task<LogResponse> sendLog() override { co_return LogResponse(); }

    QList<MetricRequest> sent;
    bool failing = false;
};
