/*
 * Declares the KR region's answers; unlike RemoteConfig, it adds no download headers to what
 * IConfig asks for.
 */
#pragma once

#include "config/i_config.h"

class KRConfig : public IConfig
{
public:
    QString integrationBaseUrl() const override;
    QString integrationAuthHeader() const override;
    QString vuroBaseUrl() const override;
    QString metricsLogsUrl() const override;
    QString metricsLogsAuthHeader() const override;
    QString hubAndEnvironment() const override;
};
