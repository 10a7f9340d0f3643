/*
 * Declares the IntegrationService implementation that works through IntegrationRestClient. Its two
 * private helpers, openingSession and gettingUpdates, each accept a call that has already been
 * created as a task, so one wrapper can serve both customer and engineering calls, told apart by
 * the recordMetrics flag.
 */
#pragma once

#include "config/i_config.h"
#include "service/integration_service/integration_rest_client.h"
#include "service/integration_service/integration_service.h"
#include "service/metric_stream_service.h"
#include "utils/logger.h"

#include <memory>

// The integration backend over REST: logs each call, records the customer
// calls' metric events and maps error statuses to the catalogue exceptions.
class ApiIntegrationService : public IntegrationService
{
public:
    // The default metrics argument is the program's one queue; another stream can be passed in its
    // place.
    ApiIntegrationService(std::shared_ptr<IConfig> config, std::shared_ptr<HttpClient> client,
                          MetricStreamService &metrics = MetricStreamService::instance());

    QCoro::Task<std::optional<MivraSession>> openSession(QString gcid, QString hub, QString token) override;
    QCoro::Task<FullUpdates> getUpdatesByVin(QString gcid, QString token, QString sessionId, QString vin) override;
    QCoro::Task<> deleteSessionById(QString sessionId) override;
    QCoro::Task<std::optional<MivraSession>> openEngineeringSession(QString customerId, QString engineeringUserId,
                                                                    QString region,
                                                                    EngineeringSessionType type) override;
    QCoro::Task<FullUpdates> getEngineeringUpdatesByVin(QString customerId, QString sessionId, QString vin) override;
    QCoro::Task<FullUpdates> getEngineeringUpdatesByApplicationNumber(QString sessionId,
                                                                      QString applicationNumber) override;

private:
    // Takes a task for a plain MivraSession but returns an optional one, which gives a failed call
    // a way to end as "none".
    QCoro::Task<std::optional<MivraSession>> openingSession(QCoro::Task<MivraSession> call, bool recordMetrics);
    QCoro::Task<FullUpdates> gettingUpdates(QCoro::Task<FullUpdates> call, bool recordMetrics);

    std::shared_ptr<IConfig> _config;
    IntegrationRestClient _client;
    // Held by reference and not owned, so the stream must outlive this service.
    MetricStreamService &_metrics;
    Logger &_logger;
};
