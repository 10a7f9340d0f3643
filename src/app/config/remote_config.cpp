/*
 * Answers for the default region, with EMEA values for the integration service and the hub and the
 * vuro and metrics values that KRConfig reads too.
 */
#include "config/remote_config.h"

#include "env/env.h"

QString RemoteConfig::integrationBaseUrl() const
{
    return Env::emeaIntegrationBaseUrl();
}
QString RemoteConfig::integrationAuthHeader() const
{
    return Env::emeaIntegrationAuthHeader();
}
QString RemoteConfig::vuroBaseUrl() const
{
    return Env::vuroBaseUrl();
}
QString RemoteConfig::metricsLogsUrl() const
{
    return Env::metricsLogsUrl();
}
QString RemoteConfig::metricsLogsAuthHeader() const
{
    return Env::metricsLogsHeaders();
}
QString RemoteConfig::hubAndEnvironment() const
{
    return Env::emeaHubAndEnvironment();
}

// Not part of IConfig, so a caller needs a RemoteConfig itself to get these.
QMap<QString, QString> RemoteConfig::downloadHeaders() const
{
    return {{QStringLiteral("Authorization"), Env::akamaiAuthHeader()}, {QStringLiteral("brand"), Env::brand()}};
}
