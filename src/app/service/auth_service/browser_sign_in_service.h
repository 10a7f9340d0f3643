#pragma once

#include "controllers/url_launcher_controller.h"
#include "data/vuro_token_info_response.h"
#include "service/auth_service/auth_service.h"
#include "service/metric_stream_service.h"
#include "utils/clock.h"
#include "utils/logger.h"

#include <QUrlQuery>

#include <memory>

// The sign-in through the browser that both identity variants share: reuse
// of a saved token the service still accepts, else the login page and the
// exchange of the code its redirect brings back.
class BrowserSignInService : public AuthService
{
    Q_OBJECT

public:
    QCoro::Task<> startLoginProcess(std::optional<AuthToken> savedToken, std::optional<QDateTime> lastLogin,
                                    QLocale locale, FailureCallback onFailure, SuccessCallback onSuccess) override;

    const std::optional<AuthToken> &currentToken() const { return _currentToken; }

protected:
    BrowserSignInService(const QString &loggerName, std::shared_ptr<UrlLauncherController> urlLauncher,
                         MetricStreamService &metrics, std::shared_ptr<Clock> clock,
                         std::function<void()> releaseFocus);

    virtual QCoro::Task<VuroTokenInfoResponse> tokenInfo(QString accessToken) = 0;
    virtual QString buildLoginAddress(const QLocale &locale) = 0;
    // The code a redirect carries, or none when it is refused (logged).
    // Throws when the redirect lacks what it must carry.
    virtual std::optional<QString> codeFromRedirect(const QUrlQuery &query, const QString &expectedState) = 0;
    virtual QCoro::Task<AuthToken> getToken(QString code) = 0;

    // The token a redirect link brings, or none (the failure logged).
    QCoro::Task<std::optional<AuthToken>> refreshToken(QString link, QString expectedState);
    // A failed token request: logged, and recorded with its status or "unknown".
    void recordTokenFailure(const std::exception &error);
    // A failed customer-information request: logged, and recorded with its status.
    void recordClientInfoFailure(const QString &what, const std::exception &error);

    // Logs a failed call as "<what>. HTTP code: <status> message: <body>" when
    // the service answered, else "<what>."; answers the status when there was one.
    std::optional<int> logCallFailure(const QString &what, const std::exception &error);

    Logger &_logger;
    std::shared_ptr<UrlLauncherController> _urlLauncher;
    MetricStreamService &_metrics;
    std::shared_ptr<Clock> _clock;
    std::optional<AuthToken> _currentToken;

private:
    QCoro::Task<> signIn(std::optional<AuthToken> savedToken, std::optional<QDateTime> lastLogin, QLocale locale,
                         FailureCallback onFailure, SuccessCallback onSuccess);
    QCoro::Task<bool> checkPreviousLoginInformation(std::optional<AuthToken> token, std::optional<QDateTime> lastLogin);
    QCoro::Task<bool> completeSignIn(QString link, QString expectedState, FailureCallback onFailure,
                                     SuccessCallback onSuccess);

    std::function<void()> _releaseFocus;
};
