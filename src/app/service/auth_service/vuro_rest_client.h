/*
 * Offers the identity service's calls as coroutines over a shared HTTP client. A code from the
 * login page becomes a token through getToken, and that token then opens the token information,
 * customer and revocation calls.
 */
#pragma once

#include "data/user_info.h"
#include "data/vuro_token_info_response.h"
#include "data/vuro_token_response.h"
#include "providers/http_client.h"

#include <QCoro/QCoroTask>

#include <memory>

// The identity service's REST endpoints. Failures: HttpException (status and
// body when answered) or DecodingException.
class VuroRestClient
{
public:
    VuroRestClient(std::shared_ptr<HttpClient> client, QString baseUrl);

    QCoro::Task<VuroTokenResponse> getToken(QString code, QString redirectUri);
    QCoro::Task<VuroTokenInfoResponse> tokenInfoRoW(QString accessToken);
    QCoro::Task<VuroTokenInfoResponse> tokenInfoChina(QString accessToken);
    QCoro::Task<QString> revokeToken(QString accessToken);
    QCoro::Task<QList<UserAccount>> getUserAccountInfo(QString accessToken);
    QCoro::Task<QList<BusinessPartner>> getBusinessPartnerInfo(QString accessToken);
    // Takes the complete header value, not a bare access token.
    QCoro::Task<QList<UserInfo>> getClientInfo(QString authorization);

private:
    HttpRequest request(const QByteArray &method, const QString &path, const QString &authorization) const;
    // Coroutine parameters are taken by value so that they live in the coroutine's frame across
    // suspension.
    QCoro::Task<QJsonDocument> sendForJson(HttpRequest request);
    QString customersPath() const;

    std::shared_ptr<HttpClient> _client;
    QString _baseUrl;
};
