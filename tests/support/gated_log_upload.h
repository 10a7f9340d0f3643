#pragma once

#include "service/metrics_logs_service/metrics_logs_service.h"

#include <QCoro/QCoroFuture>
#include <QFuture>
#include <QPromise>

#include <exception>

// A log upload that ends when the test releases it: with the response, or
// with the failure when one is set. Until then every upload waits.
class GatedLogUpload : public MetricsLogsService
{
public:
    GatedLogUpload() { _gate.start(); }

    QCoro::Task<> sendCount(MetricRequest) override { co_return; }
    QCoro::Task<LogResponse> sendLog() override
    {
        ++uploads;
        QFuture<void> opened = _gate.future();
        co_await std::move(opened);
        if (failure)
            std::rethrow_exception(failure);
        co_return response;
    }

    void release()
    {
        if (!_released)
            _gate.finish();
        _released = true;
    }

    int uploads = 0;
    LogResponse response{QStringLiteral("CASE-20240611"), QStringLiteral("received")};
    std::exception_ptr failure;

private:
    QPromise<void> _gate;
    bool _released = false;
};
