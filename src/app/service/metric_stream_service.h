#pragma once

#include "data/metric_request.h"
#include "utils/logger.h"

#include <QObject>
#include <QQueue>

#include <functional>
#include <memory>

class MetricsLogsService;

// The one queue of metric events. add() returns at once; the events leave in
// order, one per turn of the event loop, each to the metrics service
// registered at that moment. A failed send is one warning and the event is gone.
class MetricStreamService : public QObject
{
    Q_OBJECT

public:
    using ServiceLookup = std::function<std::shared_ptr<MetricsLogsService>()>;

    // The program's queue, sending to the registry's current service.
    static MetricStreamService &instance();

    explicit MetricStreamService(ServiceLookup lookup, QObject *parent = nullptr);

    void add(const QString &name, const QJsonValue &value);
    void sendEvent(const MetricRequest &request);

private:
    void deliverNext();

    ServiceLookup _lookup;
    QQueue<MetricRequest> _queue;
    bool _scheduled = false;
    Logger &_logger;
};
