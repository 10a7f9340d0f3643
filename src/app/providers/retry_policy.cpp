/*
 * Decides whether a failed request may be repeated and supplies the waits between attempts. The
 * standard policy draws its random waits once, when it is built, so they stay the same for every
 * request using that object.
 */
#include "providers/retry_policy.h"

#include <QRandomGenerator>

#include <algorithm>

QSet<int> RetryPolicy::defaultRetryStatuses()
{
    return {408, 429, 500, 502, 503, 504, 440, 499, 460, 598, 599, 520, 521, 522, 523, 524, 525, 527};
}

RetryPolicy::RetryPolicy(int retries, QList<std::chrono::seconds> waits, QSet<int> statuses)
    : _retries(retries), _waits(std::move(waits)), _statuses(std::move(statuses))
{
}

int RetryPolicy::computeWaitTime(int n)
{
    // The random part is below base: n = 1 gives 2 or 3 seconds, n = 2 gives 4 to 7 capped to 4 or
    // 5, and n = 3 always ends at 5. Keep n within 0 to 30, or the shift overflows.
    const int base = 1 << n;
    const int wait = base + int(QRandomGenerator::system()->bounded(quint32(base)));
    return std::min(wait, 5);
}

RetryPolicy RetryPolicy::standard()
{
    QSet<int> statuses = defaultRetryStatuses();
    statuses.remove(502);
    statuses.remove(503);
    return RetryPolicy(3,
                       {std::chrono::seconds(computeWaitTime(1)), std::chrono::seconds(computeWaitTime(2)),
                        std::chrono::seconds(computeWaitTime(3))},
                       statuses);
}

bool RetryPolicy::isRetryable(const HttpException &failure, const QByteArray &method) const
{
    // A POST may already have taken effect, so it is repeated only if the failure says it was
    // never sent. The comparison is case-sensitive.
    const bool repeatable = method == "GET" || method == "HEAD" || method == "PUT" || method == "DELETE";
    return (repeatable || failure.unsent()) && isRetryable(failure);
}

bool RetryPolicy::isRetryable(const HttpException &failure) const
{
    switch (failure.kind()) {
    // A failure without a status is not repeated.
    case HttpException::Kind::badStatus: return failure.status() && _statuses.contains(*failure.status());
    case HttpException::Kind::transport:
    case HttpException::Kind::timeout:
    case HttpException::Kind::proxy: return true;
    case HttpException::Kind::proxyAuthentication: // the credentials do not change meanwhile
    case HttpException::Kind::tls:
    case HttpException::Kind::decode:
    case HttpException::Kind::cancelled:
    case HttpException::Kind::sink:
    case HttpException::Kind::redirect: return false;
    }
    return false;
}
