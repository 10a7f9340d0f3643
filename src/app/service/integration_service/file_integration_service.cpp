/*
 * Answers the integration calls from JSON files in a data folder, without a network. Every session
 * comes from the one session file, and every updates answer from a file named after the VIN. The
 * engineering calls check their search value, then go through openSession and getUpdatesByVin, so
 * the fixed failure VINs and the name check apply to them too. Exceptions thrown in these
 * coroutines reach the caller when it awaits the task.
 */
#include "service/integration_service/file_integration_service.h"

#include "data/json_fields.h"
#include "exceptions/invalid_response_exception.h"
#include "exceptions/no_results_exception.h"
#include "exceptions/service_unavailable_exception.h"
#include "utils/assets.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>

namespace {

// Tells two cases apart: a file that cannot be opened gives nullopt, which each caller interprets
// for itself, while a file that opens but holds malformed JSON throws DecodingException with the
// path and parser message.
std::optional<QJsonObject> loadObject(const QString &path, const QString &recordName)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QJsonParseError error;
    const auto document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError)
        throw DecodingException(QStringLiteral("Cannot decode %1: %2").arg(path, error.errorString()));
    return JsonFields::objectOf(document.object(), recordName);
}

} // namespace

FileIntegrationService::FileIntegrationService(QString dataFolder, AddressResolver resolveAddress)
    : _dataFolder(dataFolder.isEmpty() ? assetPath(QStringLiteral("assets/data")) : std::move(dataFolder)),
      _resolveAddress(std::move(resolveAddress))
{
}

// The three arguments are ignored, so any customer gets the same session; a missing file gives
// none.
QCoro::Task<std::optional<MivraSession>> FileIntegrationService::openSession(QString, QString, QString)
{
    const auto json = loadObject(QDir(_dataFolder).filePath(QStringLiteral("mivra_session.json")),
                                 QStringLiteral("MivraSession"));
    if (!json)
        co_return std::nullopt;
    MivraSession session = MivraSession::fromJson(*json);
    if (!_resolveAddress)
        co_return session;
    QList<Vehicle> vehicles;
    for (const Vehicle &vehicle : session.vehicles()) {
        QString imageUrl = vehicle.imageUrl();
        // Only an address without a scheme is relative: "img/a.png" goes to the resolver, while
        // one that starts with "https:" stays as it is, and so does an empty one.
        if (!imageUrl.isEmpty() && QUrl(imageUrl).isRelative())
            imageUrl = _resolveAddress(imageUrl).toString();
        vehicles << Vehicle(vehicle.vin(), vehicle.brand(), vehicle.modelName(), imageUrl);
    }
    co_return MivraSession(session.sessionId(), vehicles);
}

QCoro::Task<FullUpdates> FileIntegrationService::getUpdatesByVin(QString, QString, QString, QString vin)
{
    // The failure VINs are compared before any file is looked for, so they need no file on disk.
    if (vin == zunErrorVin)
        throw InvalidResponseException(QStringLiteral("ZUN error"));
    if (vin == quarnErrorVin)
        throw InvalidResponseException(QStringLiteral("QUARN error"));
    if (vin == unavailableVin)
        throw ServiceUnavailableException();
    // A VIN names a file here: letters and digits only.
    static const QRegularExpression plainVin(QStringLiteral("^[A-Za-z0-9]+$"));
    // A VIN with a slash or a dot, such as "../x", or an empty one fails the match and counts as
    // unknown, so the joined path cannot leave the data folder.
    if (!plainVin.match(vin).hasMatch())
        throw NoResultsException();
    const auto json = loadObject(QDir(_dataFolder).filePath(vin + QStringLiteral("_full_updates.json")),
                                 QStringLiteral("FullUpdates"));
    if (!json)
        throw NoResultsException();
    co_return FullUpdates::fromJson(*json);
}

QCoro::Task<> FileIntegrationService::deleteSessionById(QString)
{
    co_return;
}

QCoro::Task<std::optional<MivraSession>>
FileIntegrationService::openEngineeringSession(QString customerId, QString, QString, EngineeringSessionType type)
{
    // Only the GCID search checks the customer id here; the other types pass with any id.
    if (type == EngineeringSessionType::GCID && customerId.compare(engineeringGcid, Qt::CaseInsensitive) != 0)
        throw NoResultsException();
    auto opening = openSession({}, {}, {});
    std::optional<MivraSession> session = co_await std::move(opening);
    // A GCID search returns all vehicles. Other types go on to keep only applicationNumberVin, and
    // the list is empty if the session file lacks that VIN.
    if (!session || type == EngineeringSessionType::GCID)
        co_return session;
    QList<Vehicle> vehicles;
    for (const Vehicle &vehicle : session->vehicles())
        if (vehicle.vin() == applicationNumberVin)
            vehicles << vehicle;
    co_return MivraSession(session->sessionId(), vehicles);
}

QCoro::Task<FullUpdates> FileIntegrationService::getEngineeringUpdatesByVin(QString, QString sessionId, QString vin)
{
    auto getting = getUpdatesByVin({}, {}, sessionId, vin);
    co_return co_await std::move(getting);
}

QCoro::Task<FullUpdates> FileIntegrationService::getEngineeringUpdatesByApplicationNumber(QString sessionId,
                                                                                          QString applicationNumber)
{
    // "4471" leads to WORV3GF05NK482913_full_updates.json; any other number ends here.
    if (applicationNumber.compare(engineeringApplicationNumber, Qt::CaseInsensitive) != 0)
        throw NoResultsException();
    auto getting = getUpdatesByVin({}, {}, sessionId, applicationNumberVin);
    co_return co_await std::move(getting);
}
