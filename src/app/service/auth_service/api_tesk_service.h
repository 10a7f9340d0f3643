#pragma once

#include "config/cn_config.h"
#include "service/auth_service/browser_sign_in_service.h"
#include "service/auth_service/tesk_rest_client.h"
#include "service/auth_service/vuro_rest_client.h"
#include "utils/window_focus.h"

// Sign-in through the regional login service (CN region). The return address
// it is given carries this build's scheme and a fresh state value; only a
// redirect back with the state of the current sign-in is exchanged.
class ApiTeskService : public BrowserSignInService
{
    Q_OBJECT

public:
    static constexpr qint64 tokenLifetime = 3599;

    ApiTeskService(std::shared_ptr<CNConfig> config, std::shared_ptr<HttpClient> client,
                   std::shared_ptr<UrlLauncherController> urlLauncher,
                   MetricStreamService &metrics = MetricStreamService::instance(),
                   std::shared_ptr<Clock> clock = Clock::system(),
                   std::function<void()> releaseFocus = releaseWindowFocus, QString teskBaseUrl = {},
                   QString vuroBaseUrl = {});

    QCoro::Task<UserInfo> getClientInfo(QString accessToken) override;
    QCoro::Task<QString> revokeToken(QString accessToken) override;
    QCoro::Task<> invalidateCookie(QLocale locale) override;

    // "MIVRA%2FCN-zh" for Chinese, else "MIVRA%2FCN-en".
    QString businessContext(const QLocale &locale);
    QString buildLoginUri(const QLocale &locale, const QString &state);
    QString buildLogoutUri(const QLocale &locale);

protected:
    QCoro::Task<VuroTokenInfoResponse> tokenInfo(QString accessToken) override;
    // A new state value each time: earlier sign-ins' redirects no longer count.
    QString buildLoginAddress(const QLocale &locale) override;
    std::optional<QString> codeFromRedirect(const QUrlQuery &query, const QString &expectedState) override;
    QCoro::Task<AuthToken> getToken(QString code) override;

private:
    QString origin() const;
    // This build's callback address, without the state.
    QString callbackAddress() const { return _urlLauncher->callbackAddress(); }

    std::shared_ptr<CNConfig> _config;
    QString _teskBaseUrl;
    TeskRestClient _teskClient;
    VuroRestClient _vuroClient;
    QString _state; // of the sign-in waiting for its redirect
};
