#pragma once

#include "exceptions/app_exception.h"
#include "providers/platform_proxy_channel.h"

#include <QStringList>

// Answers "getPlatformProxy" with a fixed JSON text, counting the calls.
class FakeProxyChannel : public PlatformProxyChannel
{
public:
    explicit FakeProxyChannel(QString fixedAnswer = QStringLiteral("[]")) : answer(std::move(fixedAnswer)) {}

    QCoro::Task<QString> invokeMethod(QString method, QVariantMap arguments) override
    {
        calls << method + QLatin1Char(' ') + arguments.value(QStringLiteral("url")).toString();
        if (failing)
            throw AppException(QStringLiteral("platform channel failed"));
        QString copy = answer; // the member stays for the next call: co_return would move it
        co_return copy;
    }

    QString answer;
    bool failing = false;
    QStringList calls;
};
