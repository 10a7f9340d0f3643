#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QList>
#include <QString>

#include <functional>

// A D-Bus service played by the test: owns its name on a connection of its
// own to the bus at the address, records every call to the objects at and
// below its root and answers each with `answer` (an empty reply where that
// returns none).
class DBusStandIn : public QDBusVirtualObject
{
public:
    using Answer = std::function<QDBusMessage(const QDBusMessage &call)>;

    DBusStandIn(const QString &address, const QString &service, const QString &root, Answer answers = {})
        : answer(std::move(answers)), _name(QStringLiteral("stand-in ") + service),
          _bus(QDBusConnection::connectToBus(address, _name)), _service(service)
    {
        _bus.registerVirtualObject(root, this, QDBusConnection::SubPath);
        _registered = _bus.registerService(service);
    }

    ~DBusStandIn() override
    {
        _bus.unregisterService(_service);
        QDBusConnection::disconnectFromBus(_name);
    }

    // The name is ours on the bus.
    bool isRegistered() const { return _registered; }
    // Sends a signal from the service, as the real one does.
    void send(const QDBusMessage &signal) { _bus.send(signal); }

    QString introspect(const QString &) const override { return {}; }
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        calls << message;
        QDBusMessage reply = answer ? answer(message) : QDBusMessage();
        if (reply.type() == QDBusMessage::InvalidMessage)
            reply = message.createReply();
        connection.send(reply);
        return true;
    }

    Answer answer;
    QList<QDBusMessage> calls;

private:
    QString _name;
    QDBusConnection _bus;
    QString _service;
    bool _registered = false;
};
