#pragma once

// Every build value, in one list: the Env accessors, the generator and the
// tests all expand it.
#define MIVRA_ENV_KEYS(X) \
    X(brand) \
    X(environment) \
    X(akamaiAuthHeader) \
    X(vuroBaseUrl) \
    X(cnVuroBaseUrl) \
    X(teskBaseUrl) \
    X(redirectURI) \
    X(vuroClient) \
    X(businessContext) \
    X(vuroAuthheader) \
    X(vuroApiKey) \
    X(teskSecret) \
    X(emeaIntegrationBaseUrl) \
    X(krIntegrationBaseUrl) \
    X(cnIntegrationBaseUrl) \
    X(emeaIntegrationAuthHeader) \
    X(krIntegrationAuthHeader) \
    X(cnIntegrationAuthHeader) \
    X(integrationEngineeringAuthHeader) \
    X(metricsLogsUrl) \
    X(cnMetricsLogsUrl) \
    X(metricsLogsHeaders) \
    X(cnMetricsLogsHeaders) \
    X(emeaHubAndEnvironment) \
    X(krHubAndEnvironment) \
    X(cnHubAndEnvironment) \
    X(geoLocationCloudfrontUrl) \
    X(publicIpAddressUrl) \
    X(connectivityProbeUrl) \
    X(teskLogoutReturnUrl)
