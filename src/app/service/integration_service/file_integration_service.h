#pragma once

#include "service/integration_service/integration_service.h"

#include <QUrl>

#include <functional>

// The local build's catalogue: the same records read from JSON files.
class FileIntegrationService : public IntegrationService
{
public:
    // VINs with fixed failures: the activation-code service, the Quarn
    // service, and an unavailable backend.
    static inline const QString zunErrorVin = QStringLiteral("WORVZUN0ERR000001");
    static inline const QString quarnErrorVin = QStringLiteral("WYEMQUARN00000002");
    static inline const QString unavailableVin = QStringLiteral("WZRV503UNAVA00003");
    // The engineering searches that find something (letter case aside): the
    // customer id of the local account, and an application number whose
    // session holds one vehicle of it, answered with that vehicle's updates.
    // Any other id or number is unknown (NoResultsException).
    static inline const QString engineeringGcid = QStringLiteral("5b2e8f14-7c3a-4d9e-a1b6-0f4c2d8e9a73");
    static inline const QString engineeringApplicationNumber = QStringLiteral("4471");
    static inline const QString applicationNumberVin = QStringLiteral("WORV3GF05NK482913");

    // Turns a relative picture address of the files into one a client can fetch.
    using AddressResolver = std::function<QUrl(const QString &relativeAddress)>;

    // The folder holding "mivra_session.json" and "<VIN>_full_updates.json";
    // without a resolver, relative picture addresses stay as written.
    explicit FileIntegrationService(QString dataFolder = {}, AddressResolver resolveAddress = {});

    QCoro::Task<std::optional<MivraSession>> openSession(QString gcid, QString hub, QString token) override;
    QCoro::Task<FullUpdates> getUpdatesByVin(QString gcid, QString token, QString sessionId, QString vin) override;
    QCoro::Task<> deleteSessionById(QString sessionId) override;
    QCoro::Task<std::optional<MivraSession>> openEngineeringSession(QString customerId, QString engineeringUserId,
                                                                    QString region,
                                                                    EngineeringSessionType type) override;
    QCoro::Task<FullUpdates> getEngineeringUpdatesByVin(QString customerId, QString sessionId, QString vin) override;
    QCoro::Task<FullUpdates> getEngineeringUpdatesByApplicationNumber(QString sessionId,
                                                                      QString applicationNumber) override;

private:
    QString _dataFolder;
    AddressResolver _resolveAddress;
};
