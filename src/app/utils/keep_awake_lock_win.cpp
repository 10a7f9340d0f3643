/*
 * Keeps the system awake through the calling thread's execution state, so acquire() and release()
 * must run on the same thread.
 */
#include "utils/keep_awake_lock.h"

#include <windows.h>

struct KeepAwakeLock::Impl
{
    bool held = false;
};

KeepAwakeLock::KeepAwakeLock() : _impl(std::make_unique<Impl>()) {}
KeepAwakeLock::~KeepAwakeLock()
{
    release();
}

bool KeepAwakeLock::acquire()
{
    // Returns the previous state, or zero on failure.
    _impl->held = SetThreadExecutionState(ES_CONTINUOUS | ES_SYSTEM_REQUIRED) != 0;
    return _impl->held;
}

void KeepAwakeLock::release()
{
    if (_impl->held)
        SetThreadExecutionState(ES_CONTINUOUS);
    _impl->held = false;
}

bool KeepAwakeLock::isHeld() const
{
    return _impl->held;
}
