/*
 * Fetches the country code as plain text over HTTP, one request per call, with failures logged
 * instead of thrown.
 */
#include "service/geo_location_service.h"

GeoLocationService::GeoLocationService(std::shared_ptr<HttpClient> client, std::shared_ptr<IConfig> config,
                                       QString lookupUrl)
    : _client(std::move(client)), _config(std::move(config)), _lookupUrl(std::move(lookupUrl)),
      _logger(Logger::get(QStringLiteral("GeoLocationService")))
{
}

QCoro::Task<QString> GeoLocationService::getCountryCode()
{
    // Stays empty when the request throws, which is how callers learn of a failure.
    QString result;
    // Client and logger are taken out before the wait, so the code after it does not depend on
    // this object still existing.
    auto client = _client;
    Logger &logger = _logger;
    try {
        const auto request = HttpRequest::get(QUrl(_lookupUrl)).expect(HttpRequest::ResponseType::text);
        auto sending = client->send(request);
        const auto response = co_await std::move(sending);
        // A trailing line break must not turn "KR" into an unknown code.
        result = response.text().trimmed();
        logger.info(QStringLiteral("Country code: ") + result);
    } catch (const std::exception &e) {
        logger.warning(QStringLiteral("Error getting Country code."), LogError(e));
    }
    co_return result;
}
