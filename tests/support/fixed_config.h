/*
 * Each getter returns the current value of a public field, so a test can change an answer at any
 * time and the next call sees it.
 */
#pragma once

#include "config/i_config.h"

// A regional configuration with the answers a test sets.
class FixedConfig : public IConfig
{
public:
    QString integrationBaseUrl() const override { return integrationBase; }
    QString integrationAuthHeader() const override { return integrationAuth; }
    QString vuroBaseUrl() const override { return vuroBase; }
    QString metricsLogsUrl() const override { return metricsBase; }
    QString metricsLogsAuthHeader() const override { return metricsAuth; }
    QString hubAndEnvironment() const override { return hub; }

    // The three base addresses stay empty until a test sets them.
    QString integrationBase, integrationAuth = QStringLiteral("int-auth"), vuroBase, metricsBase,
                             metricsAuth = QStringLiteral("metrics-auth"), hub = QStringLiteral("EMEA-TEST");
};
