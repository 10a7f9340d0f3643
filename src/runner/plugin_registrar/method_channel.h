#pragma once

#include "method_call.h"
#include "method_result.h"

#include <functional>

// A named channel: calls go to its handler; without one every call is not implemented.
class MethodChannel
{
public:
    using Handler = std::function<MethodResult(const MethodCall &)>;

    explicit MethodChannel(QString name) : _name(std::move(name)) {}

    const QString &name() const { return _name; }
    void setMethodCallHandler(Handler handler) { _handler = std::move(handler); }
    MethodResult invoke(const MethodCall &call) const
    {
        return _handler ? _handler(call) : MethodResult::notImplemented();
    }

private:
    QString _name;
    Handler _handler;
};
