/*
 * Queues metric events and hands them out through zero-delay timers, so add() does no sending
 * itself. sendEvent() starts a send without awaiting it, so a slow one need not hold back the next
 * event. The _scheduled flag keeps repeated add() calls from starting a timer each.
 */
#include "service/metric_stream_service.h"

#include "service/metrics_logs_service/metrics_logs_service.h"
#include "utils/async.h"
#include "utils/uncaught_error.h"

#include <QTimer>

MetricStreamService::MetricStreamService(ServiceLookup lookup, QObject *parent)
    : QObject(parent), _lookup(std::move(lookup)), _logger(Logger::get(QStringLiteral("EventService")))
{
}

void MetricStreamService::add(const QString &name, const QJsonValue &value)
{
    _queue.enqueue(MetricRequest(name, value));
    if (!_scheduled) {
        _scheduled = true;
        QTimer::singleShot(0, this, &MetricStreamService::deliverNext);
    }
}

void MetricStreamService::deliverNext()
{
    _scheduled = false;
    // An add() made during sendEvent() can leave two timers for one event; the later one stops
    // here.
    if (_queue.isEmpty())
        return;
    sendEvent(_queue.dequeue());
    if (!_queue.isEmpty()) {
        _scheduled = true;
        QTimer::singleShot(0, this, &MetricStreamService::deliverNext);
    }
}

namespace {
// Owning the service pointer keeps the service alive until the send ends, even if the registry
// replaces it.
QCoro::Task<> sendDetached(std::shared_ptr<MetricsLogsService> service, MetricRequest request, Logger &logger)
{
    try {
        auto sending = service->sendCount(request);
        co_await std::move(sending);
    } catch (const std::exception &e) {
        logger.warning(QStringLiteral("Error sending ") + request.toString(), LogError(e));
    }
}
} // namespace

void MetricStreamService::sendEvent(const MetricRequest &request)
{
    std::shared_ptr<MetricsLogsService> service;
    try {
        // A failing lookup is reported and this event dropped; the queue carries on.
        service = _lookup();
    } catch (...) {
        reportUncaughtError(std::current_exception());
        return;
    }
    Async::launch(sendDetached(std::move(service), request, _logger), QStringLiteral("a metric event"));
}
