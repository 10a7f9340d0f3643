#pragma once

#include "config/i_config.h"

#include <QMap>

// The default region ("EMEA").
class RemoteConfig : public IConfig
{
public:
    QString integrationBaseUrl() const override;
    QString integrationAuthHeader() const override;
    QString vuroBaseUrl() const override;
    QString metricsLogsUrl() const override;
    QString metricsLogsAuthHeader() const override;
    QString hubAndEnvironment() const override;

    // Headers sent with package downloads in this region only.
    QMap<QString, QString> downloadHeaders() const;
};
