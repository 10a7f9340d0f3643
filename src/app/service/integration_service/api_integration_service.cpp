/*
 * Calls the integration backend and turns its failures into the exceptions and empty results that
 * callers handle. The session-opening and update methods log their request, start the client call
 * and pass its task to one of two shared helpers, which wait for it, log the outcome and, when
 * asked to, record error metrics. openingSession swallows most failures and returns none;
 * gettingUpdates rethrows or translates them. deleteSessionById uses neither helper.
 */
#include "service/integration_service/api_integration_service.h"

#include "env/env.h"
#include "exceptions/http_exception.h"
#include "exceptions/invalid_response_exception.h"
#include "exceptions/no_results_exception.h"
#include "exceptions/service_unavailable_exception.h"

namespace {
const QString kOpenSessionMetric = QStringLiteral("mivra_int_open_session");
const QString kUpdatesMetric = QStringLiteral("mivra_int_get_updates_by_vin");
} // namespace

// config is copied, not moved, into _config because the client's initializer still reads from the
// parameter. The base address and both headers are read once, at construction.
ApiIntegrationService::ApiIntegrationService(std::shared_ptr<IConfig> config, std::shared_ptr<HttpClient> client,
                                             MetricStreamService &metrics)
    : _config(config), _client(std::move(client), config->integrationBaseUrl(), config->integrationAuthHeader(),
                               Env::integrationEngineeringAuthHeader()),
      _metrics(metrics), _logger(Logger::get(QStringLiteral("ApiIntegrationService")))
{
}

// The task is taken by value, so this coroutine's frame owns it until the answer arrives. A 404
// leaves as NoResultsException; other standard exceptions end in an empty result.
QCoro::Task<std::optional<MivraSession>> ApiIntegrationService::openingSession(QCoro::Task<MivraSession> call,
                                                                               bool recordMetrics)
{
    // Process-wide objects, read before the wait: the service may be gone after it.
    Logger &logger = _logger;
    MetricStreamService &metrics = _metrics;
    std::optional<MivraSession> result;
    try {
        result = co_await std::move(call);
    } catch (const HttpException &e) {
        // No status means the failure carries no HTTP code, so the metric gets "unknown" in its
        // place.
        if (!e.status()) {
            logger.severe(QStringLiteral("Error on open session."), LogError(e));
            if (recordMetrics)
                metrics.add(kOpenSessionMetric, QStringLiteral("unknown"));
        } else {
            logger.severe(QStringLiteral("Error on open session. HTTP code: %1, message: %2")
                              .arg(*e.status())
                              .arg(QString::fromUtf8(e.body())));
            if (recordMetrics)
                metrics.add(kOpenSessionMetric, *e.status());
            // A throw inside a handler is not caught by the handlers beside it, so this one leaves
            // the coroutine and reaches the caller's co_await.
            if (*e.status() == 404)
                throw NoResultsException();
        }
    } catch (const std::exception &e) {
        logger.severe(QStringLiteral("Error on open session."), LogError(e));
        if (recordMetrics)
            metrics.add(kOpenSessionMetric, QStringLiteral("unknown"));
    }
    // Also reached after a swallowed failure, when "null" is logged.
    logger.info(QStringLiteral("Response: ") + (result ? result->toString() : QStringLiteral("null")));
    co_return result;
}

// Unlike openingSession, this gives no empty result on failure: the error is logged and then
// leaves as an exception. For example, a 502 becomes InvalidResponseException carrying the body, a
// 503 becomes ServiceUnavailableException, and a 500 stays the original HttpException.
QCoro::Task<FullUpdates> ApiIntegrationService::gettingUpdates(QCoro::Task<FullUpdates> call, bool recordMetrics)
{
    // Process-wide objects, read before the wait: the service may be gone after it.
    Logger &logger = _logger;
    MetricStreamService &metrics = _metrics;
    try {
        const FullUpdates updates = co_await std::move(call);
        logger.info(QStringLiteral("Response: ") + updates.toString());
        co_return updates;
    } catch (const HttpException &e) {
        if (!e.status()) {
            if (recordMetrics)
                metrics.add(kUpdatesMetric, QStringLiteral("unknown"));
            logger.severe(QStringLiteral("Error on get updates."), LogError(e));
            throw;
        }
        logger.severe(QStringLiteral("Error on get updates. HTTP code: %1, message: %2")
                          .arg(*e.status())
                          .arg(QString::fromUtf8(e.body())));
        if (recordMetrics)
            metrics.add(kUpdatesMetric, *e.status());
        if (*e.status() == 502)
            throw InvalidResponseException(QString::fromUtf8(e.body()));
        if (*e.status() == 503)
            throw ServiceUnavailableException();
        // Rethrows the same exception object, status and body included.
        throw;
    } catch (const std::exception &e) {
        if (recordMetrics)
            metrics.add(kUpdatesMetric, QStringLiteral("unknown"));
        logger.severe(QStringLiteral("Error on get updates."), LogError(e));
        throw;
    }
}

// The hub is fixed to MARKET here, while engineering sessions take theirs from the region
// argument.
QCoro::Task<std::optional<MivraSession>> ApiIntegrationService::openSession(QString gcid, QString, QString token)
{
    _logger.info(QStringLiteral("Opening session gcid: ") + gcid + QStringLiteral(", hub: MARKET"));
    _metrics.add(kOpenSessionMetric, QStringLiteral("ok"));
    // QCoro tasks start at once, so the request is already under way when the helper receives it.
    auto call = _client.openSession(VuroRequestBody{gcid, QStringLiteral("MARKET"), token});
    auto opening = openingSession(std::move(call), true);
    co_return co_await std::move(opening);
}

QCoro::Task<FullUpdates> ApiIntegrationService::getUpdatesByVin(QString gcid, QString token, QString sessionId,
                                                                QString vin)
{
    _logger.info(QStringLiteral("Get updates vin: ") + vin + QStringLiteral(", sessionId: ") + sessionId);
    _metrics.add(kUpdatesMetric, QStringLiteral("ok"));
    auto call = _client.getUpdatesByVinV2(FullUpdatesRequestBody{gcid, token, vin, sessionId});
    auto getting = gettingUpdates(std::move(call), true);
    co_return co_await std::move(getting);
}

// Has no handler of its own: a failed deletion is neither logged nor counted here and reaches the
// caller as the client threw it.
QCoro::Task<> ApiIntegrationService::deleteSessionById(QString sessionId)
{
    _logger.info(QStringLiteral("Delete sessionId: '") + sessionId + QLatin1Char('\''));
    auto call = _client.deleteSessionById(sessionId);
    co_await std::move(call);
}

QCoro::Task<std::optional<MivraSession>> ApiIntegrationService::openEngineeringSession(QString customerId,
                                                                                       QString engineeringUserId,
                                                                                       QString region,
                                                                                       EngineeringSessionType type)
{
    _logger.info(QStringLiteral("Opening session gcid: ") + customerId + QStringLiteral(", hub: ") + region);
    auto call = _client.openEngineeringSession(customerId, engineeringUserId, region, type);
    // false keeps engineering sessions out of the metrics.
    auto opening = openingSession(std::move(call), false);
    co_return co_await std::move(opening);
}

QCoro::Task<FullUpdates> ApiIntegrationService::getEngineeringUpdatesByVin(QString customerId, QString sessionId,
                                                                           QString vin)
{
    _logger.info(QStringLiteral("Get updates vin: ") + vin + QStringLiteral(", sessionId: ") + sessionId);
    // This call is given no user token, so a fixed text fills that field of the shared request
    // body.
    auto call = _client.getEngineeringUpdatesByVinV2(
        FullUpdatesRequestBody{customerId, QStringLiteral("engineering_token"), vin, sessionId});
    auto getting = gettingUpdates(std::move(call), false);
    co_return co_await std::move(getting);
}

QCoro::Task<FullUpdates> ApiIntegrationService::getEngineeringUpdatesByApplicationNumber(QString sessionId,
                                                                                         QString applicationNumber)
{
    _logger.info(QStringLiteral("Get updates an: ") + applicationNumber + QStringLiteral(" and sessionId ")
                 + sessionId);
    auto call = _client.getEngineeringUpdatesByAnV2(sessionId, applicationNumber);
    // gettingUpdates accepts an answer without updates as a success, so a caller that needs some
    // has to check, as loadByApplicationNumber does.
    auto getting = gettingUpdates(std::move(call), false);
    co_return co_await std::move(getting);
}
