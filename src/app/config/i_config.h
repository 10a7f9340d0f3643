/*
 * Lets code such as the download controller ask for addresses and headers without knowing which
 * region's class answers.
 */
#pragma once

#include <QString>

// Answers every region-dependent question from the build values.
class IConfig
{
public:
    // Virtual so that deleting through an IConfig pointer runs the implementation's destructor.
    virtual ~IConfig() = default;

    virtual QString integrationBaseUrl() const = 0;
    virtual QString integrationAuthHeader() const = 0;
    virtual QString vuroBaseUrl() const = 0;
    virtual QString metricsLogsUrl() const = 0;
    virtual QString metricsLogsAuthHeader() const = 0;
    virtual QString hubAndEnvironment() const = 0;
};
