/*
 * Posts the request body as compact JSON to the access token endpoint and decodes the reply into a
 * TeskTokenResponse.
 */
#include "service/auth_service/tesk_rest_client.h"

#include "data/json_fields.h"

#include <QJsonDocument>

QCoro::Task<TeskTokenResponse> TeskRestClient::getToken(TeskRequestBody body)
{
    auto request = HttpRequest::post(QUrl(_baseUrl + QStringLiteral("/api/v3/auth/accessToken")))
                       .header("appName", "MIVRA")
                       .jsonBody(QJsonDocument(body.toJson()).toJson(QJsonDocument::Compact))
                       .expect(HttpRequest::ResponseType::json);
    auto sending = _client->send(std::move(request));
    const HttpResponse response = co_await std::move(sending);
    // QJsonDocument::object() gives an empty object when the reply is not a JSON object.
    co_return TeskTokenResponse::fromJson(
        JsonFields::objectOf(response.json.object(), QStringLiteral("TeskTokenResponse")));
}
