#pragma once

#include "config/i_config.h"
#include "providers/http_client.h"
#include "utils/logger.h"

#include <QCoro/QCoroTask>

#include <memory>

// Asks the country-lookup endpoint for the machine's two-letter country code.
class GeoLocationService
{
public:
    GeoLocationService(std::shared_ptr<HttpClient> client, std::shared_ptr<IConfig> config, QString lookupUrl);

    // The code, or the empty text when the lookup fails.
    QCoro::Task<QString> getCountryCode();

private:
    std::shared_ptr<HttpClient> _client;
    std::shared_ptr<IConfig> _config;
    QString _lookupUrl;
    Logger &_logger;
};
