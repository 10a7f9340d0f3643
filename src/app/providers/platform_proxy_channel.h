#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QVariantMap>

// The bridge to the platform component that knows the system's proxies.
class PlatformProxyChannel
{
public:
    virtual ~PlatformProxyChannel() = default;
    // Method "getPlatformProxy" with {"url": …} answers a JSON array text.
    virtual QCoro::Task<QString> invokeMethod(QString method, QVariantMap arguments) = 0;
};
