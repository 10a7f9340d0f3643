/*
 * Uses Qt's shared standard bus or opens a private connection; an empty name marks the shared one,
 * which the destructor leaves open.
 */
#include "utils/bus_connection.h"

#include <atomic>

namespace {

QString privateName(const QString &address)
{
    // Names must not repeat: connectToBus returns the existing connection for a name already in
    // use.
    static std::atomic<int> count = 0;
    return address.isEmpty() ? QString() : QStringLiteral("mivra-bus-%1").arg(++count);
}

} // namespace

BusConnection::BusConnection(QDBusConnection::BusType standard, const QString &address)
    : _name(privateName(address)), _bus(!_name.isEmpty() ? QDBusConnection::connectToBus(address, _name)
                                        : standard == QDBusConnection::SessionBus ? QDBusConnection::sessionBus()
                                                                                  : QDBusConnection::systemBus())
{
}

BusConnection::~BusConnection()
{
    if (!_name.isEmpty())
        QDBusConnection::disconnectFromBus(_name);
}
