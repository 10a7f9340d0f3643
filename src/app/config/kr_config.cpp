/*
 * Answers with KR values for the integration service and the hub, and with shared ones for vuro
 * and metrics.
 */
#include "config/kr_config.h"

#include "env/env.h"

QString KRConfig::integrationBaseUrl() const
{
    return Env::krIntegrationBaseUrl();
}
QString KRConfig::integrationAuthHeader() const
{
    return Env::krIntegrationAuthHeader();
}
QString KRConfig::vuroBaseUrl() const
{
    // RemoteConfig reads this value too, so changing it moves both regions.
    return Env::vuroBaseUrl();
}
QString KRConfig::metricsLogsUrl() const
{
    return Env::metricsLogsUrl();
}
QString KRConfig::metricsLogsAuthHeader() const
{
    return Env::metricsLogsHeaders();
}
QString KRConfig::hubAndEnvironment() const
{
    return Env::krHubAndEnvironment();
}
