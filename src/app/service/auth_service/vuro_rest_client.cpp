/*
 * Turns each identity service call into an HTTP request and its reply into typed records. The
 * public methods build on request(), which joins address and authorization; the JSON calls then go
 * through sendForJson, while revokeToken sends directly because it wants text. Replies that hold
 * several records are decoded by listOf.
 */
#include "service/auth_service/vuro_rest_client.h"

#include "data/json_fields.h"
#include "env/env.h"

#include <QJsonArray>

namespace {

// Decodes strictly: a reply that is not an array throws instead of passing for an empty list, and
// an exception from one item abandons the whole list. An empty array gives an empty list.
template <class T>
QList<T> listOf(const QJsonDocument &document, const QString &recordName)
{
    if (!document.isArray())
        throw DecodingException(QStringLiteral("Cannot decode %1 list: not a JSON array.").arg(recordName));
    QList<T> items;
    for (const auto &item : document.array())
        items << T::fromJson(JsonFields::objectOf(item, recordName));
    return items;
}

} // namespace

VuroRestClient::VuroRestClient(std::shared_ptr<HttpClient> client, QString baseUrl)
    : _client(std::move(client)), _baseUrl(std::move(baseUrl))
{
}

// The authorization value is passed on unchanged, so callers add the Bearer prefix themselves
// where it is needed.
HttpRequest VuroRestClient::request(const QByteArray &method, const QString &path, const QString &authorization) const
{
    return HttpRequest::make(method, QUrl(_baseUrl + path)).optionalHeader("Authorization", authorization);
}

// Sets the response type itself, so callers need not. The request is taken by value, which lets
// them pass a local and keeps the change out of their copy.
QCoro::Task<QJsonDocument> VuroRestClient::sendForJson(HttpRequest request)
{
    request.responseType = HttpRequest::ResponseType::json;
    auto sending = _client->send(request);
    const HttpResponse response = co_await std::move(sending);
    co_return response.json;
}

// The result ends in a slash, so callers append a bare resource name such as userAccounts.
QString VuroRestClient::customersPath() const
{
    return QStringLiteral("/vuro/protected/v4/") + Env::vuroClient() + QLatin1Char('/') + Env::businessContext()
         + QStringLiteral("/customers/");
}

// Exchanges the login code for a token. The application authenticates with its own header from Env
// here, since no access token exists yet.
QCoro::Task<VuroTokenResponse> VuroRestClient::getToken(QString code, QString redirectUri)
{
    auto r = request("POST", QStringLiteral("/vuro/oauth/token"), Env::vuroAuthheader());
    r.formBody({{QStringLiteral("grant_type"), QStringLiteral("authorization_code")},
                {QStringLiteral("code"), code},
                {QStringLiteral("redirect_uri"), redirectUri}});
    auto sending = sendForJson(r);
    const QJsonDocument json = co_await std::move(sending);
    co_return VuroTokenResponse::fromJson(JsonFields::objectOf(json.object(), QStringLiteral("VuroTokenResponse")));
}

// Sends the token as a bearer header, whereas tokenInfoChina asks the same path with the token in
// the query.
QCoro::Task<VuroTokenInfoResponse> VuroRestClient::tokenInfoRoW(QString accessToken)
{
    auto r = request("GET", QStringLiteral("/vuro/oauth/tokeninfo"), QStringLiteral("Bearer ") + accessToken);
    auto sending = sendForJson(r);
    const QJsonDocument json = co_await std::move(sending);
    co_return VuroTokenInfoResponse::fromJson(json.object());
}

QCoro::Task<VuroTokenInfoResponse> VuroRestClient::tokenInfoChina(QString accessToken)
{
    // The authorization is left empty because the token travels as the accesstoken query
    // parameter.
    auto r = request("GET", QStringLiteral("/vuro/oauth/tokeninfo"), {});
    r.query({{QStringLiteral("accesstoken"), accessToken}});
    auto sending = sendForJson(r);
    const QJsonDocument json = co_await std::move(sending);
    co_return VuroTokenInfoResponse::fromJson(json.object());
}

QCoro::Task<QString> VuroRestClient::revokeToken(QString accessToken)
{
    // Authorized by the application's own header; the token to revoke goes in the form body.
    auto r = request("POST", QStringLiteral("/vuro/oauth/revoke"), Env::vuroAuthheader());
    r.formBody({{QStringLiteral("token"), accessToken}});
    r.responseType = HttpRequest::ResponseType::text;
    auto sending = _client->send(r);
    const HttpResponse response = co_await std::move(sending);
    co_return response.text();
}

QCoro::Task<QList<UserAccount>> VuroRestClient::getUserAccountInfo(QString accessToken)
{
    auto r = request("GET", customersPath() + QStringLiteral("userAccounts"), QStringLiteral("Bearer ") + accessToken);
    auto sending = sendForJson(r);
    const QJsonDocument json = co_await std::move(sending);
    co_return listOf<UserAccount>(json, QStringLiteral("UserAccount"));
}

QCoro::Task<QList<BusinessPartner>> VuroRestClient::getBusinessPartnerInfo(QString accessToken)
{
    auto r = request("GET", customersPath() + QStringLiteral("businessPartners"),
                     QStringLiteral("Bearer ") + accessToken);
    auto sending = sendForJson(r);
    const QJsonDocument json = co_await std::move(sending);
    co_return listOf<BusinessPartner>(json, QStringLiteral("BusinessPartner"));
}

QCoro::Task<QList<UserInfo>> VuroRestClient::getClientInfo(QString authorization)
{
    // Unlike customersPath(), this path is fixed and takes nothing from Env, and the authorization
    // is used exactly as the caller gives it.
    auto r = request("GET", QStringLiteral("/vuro/protected/v4/tesk/CN-zh/customers"), authorization);
    auto sending = sendForJson(r);
    const QJsonDocument json = co_await std::move(sending);
    co_return listOf<UserInfo>(json, QStringLiteral("UserInfo"));
}
