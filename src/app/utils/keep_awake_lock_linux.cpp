/*
 * Holds off sleep by asking logind for an inhibitor and keeping the file descriptor it returns.
 * Whether the lock is held is read from that descriptor alone, so no separate flag can disagree
 * with it.
 */
#include "utils/keep_awake_lock.h"

#include "utils/logger.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusUnixFileDescriptor>

// A systemd-logind inhibitor: held as long as its file descriptor is open.
struct KeepAwakeLock::Impl
{
    QDBusUnixFileDescriptor descriptor;
};

KeepAwakeLock::KeepAwakeLock() : _impl(std::make_unique<Impl>()) {}

// Destroying the descriptor closes it, which ends the inhibitor without a call to release().
KeepAwakeLock::~KeepAwakeLock() = default;

bool KeepAwakeLock::acquire()
{
    // A repeated call takes no second inhibitor, so one release() is enough.
    if (isHeld())
        return true;
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.login1"),
                                                       QStringLiteral("/org/freedesktop/login1"),
                                                       QStringLiteral("org.freedesktop.login1.Manager"),
                                                       QStringLiteral("Inhibit"));
    // Inhibit takes what, who, why and mode; "block" forbids sleep until the descriptor closes,
    // where "delay" would only postpone it.
    call << QStringLiteral("sleep:idle") << QStringLiteral("Mivra Download Manager")
         << QStringLiteral("A map update is being downloaded or copied") << QStringLiteral("block");
    const QDBusReply<QDBusUnixFileDescriptor> reply = QDBusConnection::systemBus().call(call);
    if (!reply.isValid()) {
        Logger::get(QStringLiteral("KeepAwakeLock"))
            .info(QStringLiteral("No keep-awake lock available: ") + reply.error().message());
        return false;
    }
    _impl->descriptor = reply.value();
    return true;
}

void KeepAwakeLock::release()
{
    // Assigning an empty descriptor drops the held one; harmless when none is held.
    _impl->descriptor = QDBusUnixFileDescriptor();
}

bool KeepAwakeLock::isHeld() const
{
    return _impl->descriptor.isValid();
}
