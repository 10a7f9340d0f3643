/*
 * Builds and sends the requests for metric counts and log archives. Both go through request(),
 * which adds the common headers; a count's answer is ignored, while a log upload's answer is
 * decoded into a LogResponse.
 */
#include "service/metrics_logs_service/metrics_logs_api.h"

#include "data/json_fields.h"

#include <QFileInfo>

MetricsLogsApi::MetricsLogsApi(std::shared_ptr<HttpClient> client, std::shared_ptr<IConfig> config)
    : _client(std::move(client)), _config(std::move(config))
{
}

// Address and authorization are read from the config on each call, so a changed config value takes
// effect at the next request. A missing gcId is passed on as an empty string.
HttpRequest MetricsLogsApi::request(const QByteArray &method, const QString &path,
                                    const std::optional<QString> &gcId) const
{
    return HttpRequest::make(method, QUrl(_config->metricsLogsUrl() + path))
        .optionalHeader("Authorization", _config->metricsLogsAuthHeader())
        .optionalHeader("gcId", gcId.value_or(QString()))
        .header("sessionId", "unknown");
}

QCoro::Task<> MetricsLogsApi::sendCount(MetricRequest metric, std::optional<QString> gcId)
{
    auto r = request("PUT", QStringLiteral("/metrics/count"), gcId);
    r.jsonBody(metric.toJson());
    r.responseType = HttpRequest::ResponseType::bytes; // not read
    auto sending = _client->send(r);
    co_await std::move(sending);
}

QCoro::Task<LogResponse> MetricsLogsApi::sendLog(QString archivePath, QString checksum, std::optional<QString> gcId)
{
    auto r = request("POST", QStringLiteral("/logs"), gcId);
    // The checksum describes the archive file alone, not the multipart body around it.
    r.header("checksum", checksum.toUtf8());
    // The multipart body's own content type (with its boundary) stands for "application/zip".
    r.multipart = {{QStringLiteral("file"), {}, archivePath, QFileInfo(archivePath).fileName(), "application/zip"}};
    auto sending = _client->send(r);
    const HttpResponse response = co_await std::move(sending);
    const QJsonObject json = JsonFields::objectOf(response.json.object(), QStringLiteral("LogResponse"));
    co_return LogResponse::fromJson(json);
}
