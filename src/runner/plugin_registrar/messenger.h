#pragma once

#include "method_channel.h"

#include <QByteArray>
#include <QHash>

#include <memory>

// Carries method calls to the channel of their name. Encoded messages are
// JSON objects {"method": name, "arguments": value}; replies
// {"result": "success" | "error" | "notImplemented", "value" | "code", "message"}.
class Messenger
{
public:
    MethodChannel &channel(const QString &name);
    bool hasChannel(const QString &name) const { return _channels.contains(name); }

    MethodResult send(const QString &channel, const MethodCall &call) const;
    // An undecodable message gets an empty reply and a line on the error stream.
    QByteArray sendMessage(const QString &channel, const QByteArray &message) const;

private:
    QHash<QString, std::shared_ptr<MethodChannel>> _channels;
};
