/*
 * Declares the client that talks to the integration backend, one coroutine per endpoint. It keeps
 * no session state: each call is given the ids or body it needs, and the object holds only the
 * HTTP client, the base address and two authorizations.
 */
#pragma once

#include "data/engineering_session_type.h"
#include "data/full_updates.h"
#include "data/full_updates_request_body.h"
#include "data/mivra_session.h"
#include "data/vuro_request_body.h"
#include "providers/http_client.h"

#include <QCoro/QCoroTask>

#include <memory>

// The integration backend's REST endpoints. Failures: HttpException (status
// and body when answered) or DecodingException.
class IntegrationRestClient
{
public:
    // The two authorization values are both strings and sit side by side, so swapping them would
    // compile: the customer one comes first.
    IntegrationRestClient(std::shared_ptr<HttpClient> client, QString baseUrl, QString authorization,
                          QString engineeringAuthorization);

    QCoro::Task<MivraSession> openSession(VuroRequestBody body);
    QCoro::Task<FullUpdates> getUpdatesByVinV2(FullUpdatesRequestBody body);
    QCoro::Task<> deleteSessionById(QString sessionId);
    QCoro::Task<MivraSession> openEngineeringSession(QString customerId, QString engineeringUserId, QString hub,
                                                     EngineeringSessionType type);
    QCoro::Task<FullUpdates> getEngineeringUpdatesByVinV2(FullUpdatesRequestBody body);
    QCoro::Task<FullUpdates> getEngineeringUpdatesByAnV2(QString sessionId, QString applicationNumber);

private:
    HttpRequest request(const QByteArray &method, const QString &path, const QString &authorization) const;
    // The shared path of the endpoints that return a record; deleteSessionById bypasses it.
    QCoro::Task<QJsonObject> sendForObject(HttpRequest request, QString recordName);

    std::shared_ptr<HttpClient> _client;
    QString _baseUrl;
    QString _authorization;
    QString _engineeringAuthorization;
};
