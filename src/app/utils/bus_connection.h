#pragma once

#include <QDBusConnection>
#include <QString>

// A D-Bus connection: the standard bus of the kind, or a private connection
// to the given address (tests point it at a bus of their own), closed when
// this object goes.
class BusConnection
{
public:
    BusConnection(QDBusConnection::BusType standard, const QString &address);
    ~BusConnection();
    BusConnection(const BusConnection &) = delete;
    BusConnection &operator=(const BusConnection &) = delete;

    const QDBusConnection &bus() const { return _bus; }

private:
    QString _name; // the private connection's; empty for the standard bus
    QDBusConnection _bus;
};
