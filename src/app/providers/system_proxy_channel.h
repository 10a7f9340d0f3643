#pragma once

#include "providers/platform_proxy_channel.h"

// Answers "getPlatformProxy" from Qt's view of the system proxy settings
// (environment variables, desktop settings, configuration scripts).
class SystemProxyChannel : public PlatformProxyChannel
{
public:
    QCoro::Task<QString> invokeMethod(QString method, QVariantMap arguments) override;

    // The JSON array for the proxies Qt reports for the address.
    static QString proxiesAsJson(const QUrl &url);
};
