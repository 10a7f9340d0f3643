/*
 * Declares the browser sign-in variant that uses one service for the login page, the token and the
 * customer data. The base class drives the protected overrides: tokenInfo tests a saved token,
 * while buildLoginAddress, codeFromRedirect and getToken follow one another in a new sign-in. The
 * public methods serve callers that already hold an access token or want to sign out.
 */
#pragma once

#include "config/i_config.h"
#include "service/auth_service/browser_sign_in_service.h"
#include "service/auth_service/vuro_rest_client.h"
#include "utils/window_focus.h"

// Sign-in with the identity service's own login page (default and KR regions).
class ApiVuroService : public BrowserSignInService
{
    Q_OBJECT

public:
    ApiVuroService(std::shared_ptr<IConfig> config, std::shared_ptr<HttpClient> client,
                   std::shared_ptr<UrlLauncherController> urlLauncher,
                   MetricStreamService &metrics = MetricStreamService::instance(),
                   std::shared_ptr<Clock> clock = Clock::system(),
                   std::function<void()> releaseFocus = releaseWindowFocus);

    QCoro::Task<UserInfo> getClientInfo(QString accessToken) override;
    QCoro::Task<QString> revokeToken(QString accessToken) override;
    QCoro::Task<> invalidateCookie(QLocale locale) override;

    // The login page with a new state value; "#" percent-encoded.
    QString buildOnePageUri();
    QString buildLogoutUri() const;

protected:
    QCoro::Task<VuroTokenInfoResponse> tokenInfo(QString accessToken) override;
    QString buildLoginAddress(const QLocale &locale) override;
    std::optional<QString> codeFromRedirect(const QUrlQuery &query, const QString &expectedState) override;
    QCoro::Task<AuthToken> getToken(QString code) override;

private:
    // Each gives the first entry of its reply; getClientInfo joins the two.
    QCoro::Task<UserAccount> getUserAccountInfo(QString accessToken);
    QCoro::Task<BusinessPartner> getBusinessPartnerInfo(QString accessToken);
    QString origin() const;

    // Declared before _restClient, which is built from its base address: members are initialised
    // in this order.
    std::shared_ptr<IConfig> _config;
    VuroRestClient _restClient;
    QString _redirectUri;
};
