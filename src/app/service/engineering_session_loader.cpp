/*
 * Fills the engineering page's controller from the integration service. Both searches open a
 * session, await the update calls one at a time, gather the results in local maps and hand them
 * over through store() at the end. They differ in strictness: the customer search tolerates a
 * failing vehicle, while the application number search gives up everything on the first failure
 * and also sorts what it got. The controller may disappear during a wait, so it is checked again
 * before it is filled.
 */
#include "service/engineering_session_loader.h"

#include "service/account_loader.h"
#include "exceptions/invalid_response_exception.h"
#include "exceptions/no_results_exception.h"
#include "exceptions/service_unavailable_exception.h"
#include "utils/brand_text.h"
#include "utils/translations.h"

#include <algorithm>

namespace {

std::optional<qint64> wholeNumber(const QString &text)
{
    // Stricter than toLongLong, which would also accept a sign or surrounding blanks, as in "+5".
    // Digits that exceed 64 bits still pass here and are turned into none by ok below.
    if (text.isEmpty() || !std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

} // namespace

EngineeringSessionLoader::EngineeringSessionLoader(std::shared_ptr<IntegrationService> service, Logger &logger)
    : _service(std::move(service)), _logger(logger)
{
}

std::optional<std::pair<qint64, qint64>> EngineeringSessionLoader::orderingKey(const QString &name)
{
    const QStringList words = name.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return std::nullopt;
    const QStringList parts = words.last().split(QLatin1Char('-'));
    // "2023-12-1" splits into three parts and "2023" into one, so neither has a key; "2023-" has
    // two, but its empty second part fails wholeNumber.
    if (parts.size() != 2)
        return std::nullopt;
    const auto first = wholeNumber(parts.at(0));
    const auto second = wholeNumber(parts.at(1));
    if (!first || !second)
        return std::nullopt;
    return std::make_pair(*first, *second);
}

// Builds a fresh hash instead of sorting in place, so when one name has no key the caller still
// holds its lists untouched.
std::optional<QHash<QString, FullUpdates>>
EngineeringSessionLoader::newestFirst(const QHash<QString, FullUpdates> &updatesByVin)
{
    QHash<QString, FullUpdates> ordered;
    for (auto it = updatesByVin.cbegin(); it != updatesByVin.cend(); ++it) {
        QList<std::pair<std::pair<qint64, qint64>, FullUpdate>> keyed;
        for (const FullUpdate &update : it.value().fullUpdates()) {
            const auto key = orderingKey(update.name());
            if (!key)
                return std::nullopt;
            keyed.append({*key, update});
        }
        // Pairs compare by number, so 2023-12 comes before 2023-9, which a text comparison would
        // reverse; updates with equal keys keep their given order.
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
        QList<FullUpdate> list;
        for (const auto &[key, update] : keyed)
            list.append(update);
        const FullUpdates &updates = it.value();
        ordered.insert(it.key(), FullUpdates(updates.zun(), list, updates.fileStorageType(), updates.headUnit()));
    }
    return ordered;
}

// Replaces all three fields together, so nothing of an earlier search stays beside the new result.
void EngineeringSessionLoader::store(MivraUpdatesController &updates, std::optional<MivraSession> session,
                                     QHash<QString, FullUpdates> updatesByVin, QHash<QString, QString> errors)
{
    updates.vehicleErrors = std::move(errors);
    updates.fullUpdatesByVin = std::move(updatesByVin);
    updates.session = std::move(session);
}

QCoro::Task<bool> EngineeringSessionLoader::loadByGcid(QString gcid, QString engineeringUserId, QString region,
                                                       QPointer<MivraUpdatesController> updates)
{
    std::shared_ptr<IntegrationService> service = _service; // kept alive across the awaits
    std::optional<MivraSession> session;
    try {
        auto opening = service->openEngineeringSession(gcid, engineeringUserId, region, EngineeringSessionType::GCID);
        session = co_await std::move(opening);
    } catch (const std::exception &) {
        session.reset(); // a customer the backend does not know, like any other failure to open
    }
    if (!session) {
        if (updates)
            store(*updates, std::nullopt, {}, {});
        co_return false;
    }

    QHash<QString, FullUpdates> updatesByVin;
    QHash<QString, QString> errors;
    for (const Vehicle &vehicle : session->vehicles()) {
        const QString vin = vehicle.vin();
        try {
            auto reading = service->getEngineeringUpdatesByVin(gcid, session->sessionId(), vin);
            FullUpdates result = co_await std::move(reading);
            // When the session lists a VIN twice, the first result is kept.
            if (!updatesByVin.contains(vin))
                updatesByVin.insert(vin, std::move(result));
        } catch (const NoResultsException &) {
            // Only logged: the vehicle then has neither updates nor a message, as with the general
            // catch at the end.
            _logger.warning(QStringLiteral("No updates found for VIN: ") + vin);
        } catch (const InvalidResponseException &error) {
            _logger.warning(QStringLiteral("Invalid response from ZUN/QUARN external service."));
            // ApiIntegrationService puts the body of a 502 answer into this exception; the message
            // key is derived from it.
            if (!errors.contains(vin))
                errors.insert(vin, AccountLoader::invalidResponseKey(error.message()));
        } catch (const ServiceUnavailableException &) {
            _logger.warning(QStringLiteral("ZUN/QUARN External Service unavailable"));
            // The text itself, not its key: the vehicle card shows either.
            if (!errors.contains(vin))
                errors.insert(vin, translate(QStringLiteral("vehicleMessageServiceUnavailable"),
                                             {{QStringLiteral("brandService"), getBrandService()}}));
        } catch (const std::exception &error) {
            _logger.warning(QString::fromUtf8(error.what()));
        }
    }
    // The results are dropped when the controller is gone, and the caller gets false although the
    // session opened.
    if (!updates)
        co_return false;
    store(*updates, std::move(session), std::move(updatesByVin), std::move(errors));
    co_return true;
}

QCoro::Task<bool> EngineeringSessionLoader::loadByApplicationNumber(QString applicationNumber,
                                                                    QString engineeringUserId, QString region,
                                                                    QPointer<MivraUpdatesController> updates)
{
    std::shared_ptr<IntegrationService> service = _service;
    std::optional<MivraSession> session;
    try {
        // This search has no customer, so the engineering user's id fills both places.
        auto opening = service->openEngineeringSession(engineeringUserId, engineeringUserId, region,
                                                       EngineeringSessionType::AN);
        session = co_await std::move(opening);
    } catch (const std::exception &) {
        session.reset();
    }
    QHash<QString, FullUpdates> updatesByVin;
    // Without a session the vehicle list is empty, the loop is skipped and the failure branch
    // below clears the controller.
    bool failed = !session;
    const QList<Vehicle> vehicles = session ? session->vehicles() : QList<Vehicle>();
    for (const Vehicle &vehicle : vehicles) {
        try {
            // The request names no vehicle; the VIN serves only as the key under which the answer
            // is filed.
            auto reading = service->getEngineeringUpdatesByApplicationNumber(session->sessionId(), applicationNumber);
            FullUpdates result = co_await std::move(reading);
            // An empty package counts as no result; the throw lands in the first catch below and
            // shares its handling.
            if (result.fullUpdates().isEmpty())
                throw NoResultsException();
            if (!updatesByVin.contains(vehicle.vin()))
                updatesByVin.insert(vehicle.vin(), std::move(result));
        } catch (const NoResultsException &) {
            _logger.warning(QStringLiteral("No updates found for AN: ") + applicationNumber);
            failed = true;
        } catch (const std::exception &error) {
            _logger.warning(QString::fromUtf8(error.what()));
            failed = true;
        }
        if (failed)
            break;
    }
    if (!updates)
        co_return false;
    if (failed) {
        store(*updates, std::nullopt, {}, {});
        co_return false;
    }
    // One name without a key leaves every vehicle's list in the order received, and the search
    // still succeeds.
    if (auto ordered = newestFirst(updatesByVin))
        updatesByVin = std::move(*ordered);
    else
        _logger.warning(QStringLiteral("Error sorting full updates"));
    store(*updates, std::move(session), std::move(updatesByVin), {});
    co_return true;
}
