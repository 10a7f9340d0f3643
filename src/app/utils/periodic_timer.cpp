/*
 * Implements the timer interface on a QTimer, which ticks only while its thread runs an event
 * loop. Starting again replaces both callback and interval.
 */
#include "utils/periodic_timer.h"

#include <QTimer>

namespace {

class QtPeriodicTimer : public PeriodicTimer
{
public:
    void start(std::chrono::milliseconds interval, std::function<void()> onTick) override
    {
        // Otherwise each restart would add one more callback to the same timeout.
        QObject::disconnect(&_timer, nullptr, nullptr, nullptr);
        QObject::connect(&_timer, &QTimer::timeout, &_timer, std::move(onTick));
        _timer.start(interval);
    }
    void stop() override { _timer.stop(); }
    bool isActive() const override { return _timer.isActive(); }

private:
    QTimer _timer;
};

} // namespace

std::unique_ptr<PeriodicTimer> makeQtPeriodicTimer()
{
    return std::make_unique<QtPeriodicTimer>();
}
