/*
 * Answers each IConfig question with the Env value kept for the CN region, including separate vuro
 * and metrics values, where KRConfig and RemoteConfig share theirs.
 */
#include "config/cn_config.h"

#include "env/env.h"

QString CNConfig::integrationBaseUrl() const
{
    return Env::cnIntegrationBaseUrl();
}
QString CNConfig::integrationAuthHeader() const
{
    return Env::cnIntegrationAuthHeader();
}
QString CNConfig::vuroBaseUrl() const
{
    return Env::cnVuroBaseUrl();
}
QString CNConfig::metricsLogsUrl() const
{
    return Env::cnMetricsLogsUrl();
}
QString CNConfig::metricsLogsAuthHeader() const
{
    return Env::cnMetricsLogsHeaders();
}
QString CNConfig::hubAndEnvironment() const
{
    return Env::cnHubAndEnvironment();
}
