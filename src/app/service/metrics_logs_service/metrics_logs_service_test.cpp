/*
 * Answers metric calls by writing them to the log at fine level, and log uploads with a fixed case
 * ID and status.
 */
#include "service/metrics_logs_service/metrics_logs_service_test.h"

#include "utils/logger.h"

QCoro::Task<> MetricsLogsServiceTest::sendCount(MetricRequest request)
{
    Logger::get(QStringLiteral("MetricsLogsService")).fine(QStringLiteral("Metric kept local: ") + request.toString());
    co_return;
}

QCoro::Task<LogResponse> MetricsLogsServiceTest::sendLog()
{
    co_return LogResponse(QStringLiteral("testCaseId"), QStringLiteral("testStatus"));
}
