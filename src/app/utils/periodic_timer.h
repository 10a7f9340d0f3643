#pragma once

#include <chrono>
#include <functional>
#include <memory>

// A repeating timer behind an interface, so tests can tick it by hand.
class PeriodicTimer
{
public:
    virtual ~PeriodicTimer() = default;
    virtual void start(std::chrono::milliseconds interval, std::function<void()> onTick) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
};

using PeriodicTimerFactory = std::function<std::unique_ptr<PeriodicTimer>()>;

// The real one, on the calling thread's event loop.
std::unique_ptr<PeriodicTimer> makeQtPeriodicTimer();
