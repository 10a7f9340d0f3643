/*
 * Declares a small client for sending metric counts and log archives, with the customer id
 * supplied per call.
 */
#pragma once

#include "config/i_config.h"
#include "data/log_response.h"
#include "data/metric_request.h"
#include "providers/http_client.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

// The metrics-and-logs backend's two endpoints.
class MetricsLogsApi
{
public:
    MetricsLogsApi(std::shared_ptr<HttpClient> client, std::shared_ptr<IConfig> config);

    QCoro::Task<> sendCount(MetricRequest request, std::optional<QString> gcId);
    QCoro::Task<LogResponse> sendLog(QString archivePath, QString checksum, std::optional<QString> gcId);

private:
    HttpRequest request(const QByteArray &method, const QString &path, const std::optional<QString> &gcId) const;

    // Both members are shared pointers, so a copy of this object is cheap and keeps them alive;
    // MetricsLogsServiceImpl relies on that.
    std::shared_ptr<HttpClient> _client;
    std::shared_ptr<IConfig> _config;
};
