#pragma once

#include "exceptions/http_exception.h"

#include <QList>
#include <QSet>

#include <chrono>

// Which failed requests are tried again, and how long to wait before each retry.
class RetryPolicy
{
public:
    // The retry facility's default set, 408 … 527.
    static QSet<int> defaultRetryStatuses();

    RetryPolicy(int retries, QList<std::chrono::seconds> waits, QSet<int> statuses);

    // 2^n plus a random 0 … 2^n − 1, at most 5.
    static int computeWaitTime(int n);

    // Three retries, waits drawn now, the default statuses without 502 and 503.
    static RetryPolicy standard();

    int retries() const { return _retries; }
    const QList<std::chrono::seconds> &waits() const { return _waits; }
    const QSet<int> &statuses() const { return _statuses; }

    // A request that may change something on the server (POST, PATCH) is
    // repeated only when it never reached the server.
    bool isRetryable(const HttpException &failure, const QByteArray &method) const;

private:
    bool isRetryable(const HttpException &failure) const;

    int _retries;
    QList<std::chrono::seconds> _waits;
    QSet<int> _statuses;
};
