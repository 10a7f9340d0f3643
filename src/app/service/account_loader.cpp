/*
 * Opens a session, collects each vehicle's updates or error key in local maps, and hands the maps
 * and the session to the controller together. Until then the controller is untouched, so an early
 * return leaves its earlier contents in place. A failure for one vehicle is logged and the loop
 * goes on with the next.
 */
#include "service/account_loader.h"

#include "exceptions/invalid_response_exception.h"
#include "exceptions/no_results_exception.h"
#include "exceptions/service_unavailable_exception.h"

AccountLoader::AccountLoader(std::shared_ptr<IntegrationService> service, Logger &logger)
    : _service(std::move(service)), _logger(logger)
{
}

// The tests are case-sensitive and run in order: a text with both names gives the ZUN key, one
// with neither gives the general service-unavailable key.
QString AccountLoader::invalidResponseKey(const QString &message)
{
    if (message.contains(QLatin1String("ZUN")))
        return QStringLiteral("vehicleMessageErrorZUN");
    if (message.contains(QLatin1String("QUARN")))
        return QStringLiteral("vehicleMessageErrorQUARN");
    return QStringLiteral("vehicleMessageServiceUnavailable");
}

QCoro::Task<AccountLoader::Result> AccountLoader::load(AuthToken token, QPointer<MivraUpdatesController> updates)
{
    // Copies: the loader may be gone before the answers come.
    std::shared_ptr<IntegrationService> service = _service;
    Logger &logger = _logger;
    std::optional<MivraSession> session;
    try {
        auto opening = service->openSession(token.gcid(), QStringLiteral("MARKET"), token.accessToken());
        session = co_await std::move(opening);
    } catch (const NoResultsException &) {
        co_return Result::noResults;
    } catch (const std::exception &error) {
        logger.warning(QStringLiteral("Error loading the account: ") + QString::fromUtf8(error.what()));
        co_return Result::failed;
    }
    if (!session)
        co_return Result::failed;

    QHash<QString, FullUpdates> updatesByVin;
    QHash<QString, QString> errors;
    // If the first of three vehicles answers, the second's service is unavailable and the third
    // fails with some other exception, one update and one error key are stored and the result is
    // still loaded.
    for (const Vehicle &vehicle : session->vehicles()) {
        const QString vin = vehicle.vin();
        try {
            auto reading = service->getUpdatesByVin(token.gcid(), token.accessToken(), session->sessionId(), vin);
            FullUpdates result = co_await std::move(reading);
            // For a VIN listed twice the first answer stays; the second is fetched but dropped.
            if (!updatesByVin.contains(vin))
                updatesByVin.insert(vin, std::move(result));
        } catch (const NoResultsException &) {
            logger.warning(QStringLiteral("No updates found for VIN: ") + vin);
        } catch (const InvalidResponseException &error) {
            logger.warning(QStringLiteral("Invalid response from ZUN/QUARN external service."));
            if (!errors.contains(vin))
                errors.insert(vin, invalidResponseKey(error.message()));
        } catch (const ServiceUnavailableException &) {
            logger.warning(QStringLiteral("ZUN/QUARN External Service unavailable"));
            if (!errors.contains(vin))
                errors.insert(vin, QStringLiteral("vehicleMessageServiceUnavailable"));
        } catch (const std::exception &error) {
            // This vehicle gets neither updates nor a key, so the failure shows only in the log.
            logger.warning(QString::fromUtf8(error.what()));
        }
    }
    // The pointer clears itself when the controller is destroyed during the waits; the finished
    // work is then dropped and reported as failed.
    if (!updates)
        co_return Result::failed;
    // Whole maps are assigned, so entries from an earlier load do not linger.
    updates->vehicleErrors = errors;
    updates->fullUpdatesByVin = updatesByVin;
    updates->session = session;
    co_return Result::loaded;
}
