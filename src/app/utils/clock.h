#pragma once

#include <QDateTime>
#include <chrono>
#include <memory>

// Source of the current time, injected wherever time matters so tests can
// move it without sleeping.
class Clock
{
public:
    using TimePoint = std::chrono::time_point<std::chrono::system_clock, std::chrono::microseconds>;

    virtual ~Clock() = default;
    virtual TimePoint now() const = 0;

    QDateTime nowDateTime() const { return toDateTime(now()); }

    static QDateTime toDateTime(TimePoint t)
    {
        return QDateTime::fromMSecsSinceEpoch(
            std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count());
    }
    static TimePoint fromDateTime(const QDateTime &t)
    {
        return TimePoint(std::chrono::milliseconds(t.toMSecsSinceEpoch()));
    }

    // The real wall clock.
    static std::shared_ptr<Clock> system();
};
