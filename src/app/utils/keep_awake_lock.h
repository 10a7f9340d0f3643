#pragma once

#include <memory>

// Keeps the computer from sleeping while long work runs; released when the
// work ends or the lock object goes. Where the system offers no such lock,
// one log line and the work goes on.
class KeepAwakeLock
{
public:
    KeepAwakeLock();
    ~KeepAwakeLock();

    bool acquire();
    void release();
    bool isHeld() const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};
