/*
 * Routes method calls to named channels, either directly or as JSON messages whose results are
 * encoded back to JSON.
 */
#include "messenger.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

// Creates the channel on first request and returns the same one afterwards. Channels live behind
// shared pointers, so a returned reference stays valid when the hash grows.
MethodChannel &Messenger::channel(const QString &name)
{
    auto &slot = _channels[name];
    if (!slot)
        slot = std::make_shared<MethodChannel>(name);
    return *slot;
}

MethodResult Messenger::send(const QString &channel, const MethodCall &call) const
{
    // A lookup only: sending to an unknown name answers "not implemented" and creates no channel.
    const auto found = _channels.constFind(channel);
    return found == _channels.cend() ? MethodResult::notImplemented() : (*found)->invoke(call);
}

QByteArray Messenger::sendMessage(const QString &channel, const QByteArray &message) const
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(message, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject() || !document["method"].isString()) {
        std::fprintf(stderr, "Unable to construct method call from message on channel %s\n", qPrintable(channel));
        return {};
    }
    // A message without "arguments" is still valid and passes an invalid QVariant to the handler.
    const MethodResult result = send(channel, {document["method"].toString(), document["arguments"].toVariant()});
    QJsonObject reply;
    // Only the fields that fit the kind are written: a call to an unknown channel gives
    // {"result":"notImplemented"}.
    switch (result.kind) {
    case MethodResult::Kind::success:
        reply = {{"result", "success"}, {"value", QJsonValue::fromVariant(result.value)}};
        break;
    case MethodResult::Kind::error:
        reply = {{"result", "error"}, {"code", result.errorCode}, {"message", result.errorMessage}};
        break;
    case MethodResult::Kind::notImplemented: reply = {{"result", "notImplemented"}}; break;
    }
    return QJsonDocument(reply).toJson(QJsonDocument::Compact);
}
