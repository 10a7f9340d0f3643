/*
 * Holds one settable time point and hands it out unchanged until a test sets or advances it.
 */
#pragma once

#include "utils/clock.h"

// A clock that moves only when told to.
class FakeClock : public Clock
{
public:
    explicit FakeClock(TimePoint start = TimePoint(std::chrono::seconds(1'765'000'000))) : _now(start) {}
    explicit FakeClock(const QDateTime &start) : _now(fromDateTime(start)) {}

    TimePoint now() const override { return _now; }
    void set(TimePoint t) { _now = t; }
    void set(const QDateTime &t) { _now = fromDateTime(t); }
    template <class Duration>
    void advance(Duration d)
    {
        // Anything below a microsecond is cut off: 1500 ns moves the time by 1 µs.
        _now += std::chrono::duration_cast<std::chrono::microseconds>(d);
    }

private:
    TimePoint _now;
};
