#pragma once

#include "utils/periodic_timer.h"

#include <QTimer>

#include <memory>

// Real timers on the event loop that tick the given number of times faster
// than asked: a three-second watchdog becomes a tenth of a second with 30.
inline PeriodicTimerFactory scaledTimers(int speedUp)
{
    class Timer : public PeriodicTimer
    {
    public:
        explicit Timer(int speedUp) : _speedUp(speedUp) {}
        void start(std::chrono::milliseconds interval, std::function<void()> onTick) override
        {
            _timer.disconnect();
            QObject::connect(&_timer, &QTimer::timeout, std::move(onTick));
            _timer.start(std::max<std::chrono::milliseconds>(interval / _speedUp, std::chrono::milliseconds(1)));
        }
        void stop() override { _timer.stop(); }
        bool isActive() const override { return _timer.isActive(); }

    private:
        int _speedUp;
        QTimer _timer;
    };
    return [speedUp] { return std::make_unique<Timer>(speedUp); };
}
