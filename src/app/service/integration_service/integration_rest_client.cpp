/*
 * Turns each backend operation into one HTTP request and its JSON answer into a data object. The
 * endpoint methods build on request(), which joins the address and sets the authorization, and
 * those that expect a record pass through sendForObject() before calling the record's fromJson().
 * Customer calls carry _authorization and engineering calls _engineeringAuthorization; mixing them
 * up would send the wrong credentials. Nothing is caught here, so failures of the client or of
 * decoding pass on to the awaiting caller.
 */
#include "service/integration_service/integration_rest_client.h"

#include "data/json_fields.h"

IntegrationRestClient::IntegrationRestClient(std::shared_ptr<HttpClient> client, QString baseUrl, QString authorization,
                                             QString engineeringAuthorization)
    : _client(std::move(client)), _baseUrl(std::move(baseUrl)), _authorization(std::move(authorization)),
      _engineeringAuthorization(std::move(engineeringAuthorization))
{
}

// Base and path are joined as plain text. Each path begins with a slash, so a base URL that ends
// in one would produce a double slash.
HttpRequest IntegrationRestClient::request(const QByteArray &method, const QString &path,
                                           const QString &authorization) const
{
    return HttpRequest::make(method, QUrl(_baseUrl + path)).optionalHeader("Authorization", authorization);
}

// The request is taken by value, so setting its response type leaves the caller's copy alone.
// recordName tells JsonFields which record is being read.
QCoro::Task<QJsonObject> IntegrationRestClient::sendForObject(HttpRequest request, QString recordName)
{
    request.responseType = HttpRequest::ResponseType::json;
    auto sending = _client->send(request);
    const HttpResponse response = co_await std::move(sending);
    co_return JsonFields::objectOf(response.json.object(), recordName);
}

QCoro::Task<MivraSession> IntegrationRestClient::openSession(VuroRequestBody body)
{
    auto r = request("POST", QStringLiteral("/sessions/v2"), _authorization);
    r.jsonBody(body.toJson());
    auto sending = sendForObject(r, QStringLiteral("MivraSession"));
    const QJsonObject json = co_await std::move(sending);
    co_return MivraSession::fromJson(json);
}

// The session and customer details travel in the JSON body, not in the query.
QCoro::Task<FullUpdates> IntegrationRestClient::getUpdatesByVinV2(FullUpdatesRequestBody body)
{
    auto r = request("GET", QStringLiteral("/fullupdate/v2/downloadmetadata"), _authorization);
    r.jsonBody(body.toJson()); // a GET that carries a body
    auto sending = sendForObject(r, QStringLiteral("FullUpdates"));
    const QJsonObject json = co_await std::move(sending);
    co_return FullUpdates::fromJson(json);
}

QCoro::Task<> IntegrationRestClient::deleteSessionById(QString sessionId)
{
    // The id becomes the last path segment: "abc" gives "/sessions/abc". An empty id would address
    // "/sessions/" itself, so callers check it first, as LogoutService::deleteSession does.
    auto r = request("DELETE", QStringLiteral("/sessions/") + sessionId, _authorization);
    // Asks for raw bytes because the answer is not used, so it need not be JSON; awaiting still
    // reports a failed send.
    r.responseType = HttpRequest::ResponseType::bytes;
    auto sending = _client->send(r);
    co_await std::move(sending);
}

QCoro::Task<MivraSession> IntegrationRestClient::openEngineeringSession(QString customerId, QString engineeringUserId,
                                                                        QString hub, EngineeringSessionType type)
{
    // The customer id is part of the path, while the user, hub and session type go into the query.
    auto r = request("POST", QStringLiteral("/engineering/session/") + customerId, _engineeringAuthorization);
    r.query({{QStringLiteral("engGcid"), engineeringUserId},
             {QStringLiteral("hub"), hub},
             {QStringLiteral("engineeringSessionType"), engineeringSessionTypeName(type)}});
    auto sending = sendForObject(r, QStringLiteral("MivraSession"));
    const QJsonObject json = co_await std::move(sending);
    co_return MivraSession::fromJson(json);
}

// Same body type as getUpdatesByVinV2, but sent as a POST and with the engineering authorization.
QCoro::Task<FullUpdates> IntegrationRestClient::getEngineeringUpdatesByVinV2(FullUpdatesRequestBody body)
{
    auto r = request("POST", QStringLiteral("/engineering/downloadmetadata/"), _engineeringAuthorization);
    r.jsonBody(body.toJson());
    auto sending = sendForObject(r, QStringLiteral("FullUpdates"));
    const QJsonObject json = co_await std::move(sending);
    co_return FullUpdates::fromJson(json);
}

QCoro::Task<FullUpdates> IntegrationRestClient::getEngineeringUpdatesByAnV2(QString sessionId,
                                                                            QString applicationNumber)
{
    // No body here: the session is named in the path and the application number in the "an" query
    // item.
    auto r = request("GET", QStringLiteral("/engineering/downloadmetadata/") + sessionId, _engineeringAuthorization);
    r.query({{QStringLiteral("an"), applicationNumber}});
    auto sending = sendForObject(r, QStringLiteral("FullUpdates"));
    const QJsonObject json = co_await std::move(sending);
    co_return FullUpdates::fromJson(json);
}
