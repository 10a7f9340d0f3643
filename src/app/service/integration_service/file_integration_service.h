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

    // Turns a relative picture address of the files into one a client can fetch.
    using AddressResolver = std::function<QUrl(const QString &relativeAddress)>;

    // The folder holding "mivra_session.json" and "<VIN>_full_updates.json";
    // without a resolver, relative picture addresses stay as written.
    explicit FileIntegrationService(QString dataFolder = {}, AddressResolver resolveAddress = {});

    QCoro::Task<std::optional<MivraSession>> openSession(QString gcid, QString hub, QString token) override;
    QCoro::Task<FullUpdates> getUpdatesByVin(QString gcid, QString token, QString sessionId, QString vin) override;
    QCoro::Task<> deleteSessionById(QString sessionId) override;
    QCoro::Task<std::optional<MivraSession>> openEngineeringSession(QString customerId, QString engineeringUserId,
                                                                   QString region, EngineeringSessionType type) override;
    QCoro::Task<FullUpdates> getEngineeringUpdatesByVin(QString customerId, QString sessionId, QString vin) override;
    QCoro::Task<FullUpdates> getEngineeringUpdatesByApplicationNumber(QString sessionId,
                                                                     QString applicationNumber) override;

private:
    QString _dataFolder;
    AddressResolver _resolveAddress;
};
