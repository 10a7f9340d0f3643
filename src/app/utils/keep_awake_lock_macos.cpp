/*
 * Offers no lock here: acquire() logs that and returns false, isHeld() stays false, and release()
 * has nothing to undo.
 */
#include "utils/keep_awake_lock.h"

#include "utils/logger.h"

struct KeepAwakeLock::Impl
{};

KeepAwakeLock::KeepAwakeLock() : _impl(std::make_unique<Impl>()) {}
KeepAwakeLock::~KeepAwakeLock() = default;

bool KeepAwakeLock::acquire()
{
    Logger::get(QStringLiteral("KeepAwakeLock")).info(QStringLiteral("No keep-awake lock on this system."));
    return false;
}

void KeepAwakeLock::release() {}
bool KeepAwakeLock::isHeld() const
{
    return false;
}
