/*
 * Runs the sign-in shared by the browser-based services. signIn first tests the saved token; if
 * that fails, it opens the login page and ends, and the launcher's callback later continues in
 * completeSignIn, which obtains the token through refreshToken. Subclasses supply the address, the
 * code and the token. The object can be destroyed during a wait, so a guard is taken beforehand,
 * and neither outcome callback is called once the object is gone.
 */
#include "service/auth_service/browser_sign_in_service.h"

#include "exceptions/http_exception.h"
#include "utils/async.h"

#include <QTimer>

BrowserSignInService::BrowserSignInService(const QString &loggerName,
                                           std::shared_ptr<UrlLauncherController> urlLauncher,
                                           MetricStreamService &metrics, std::shared_ptr<Clock> clock,
                                           std::function<void()> releaseFocus)
    : _logger(Logger::get(loggerName)), _urlLauncher(std::move(urlLauncher)), _metrics(metrics),
      _clock(std::move(clock)), _releaseFocus(std::move(releaseFocus))
{
}

std::optional<int> BrowserSignInService::logCallFailure(const QString &what, const std::exception &error)
{
    const auto *http = dynamic_cast<const HttpException *>(&error);
    // An error without an HTTP status, such as a connection that failed before a reply, is logged
    // with the exception alone and gives nullopt.
    if (http && http->status()) {
        _logger.severe(QStringLiteral("%1. HTTP code: %2 message: %3")
                           .arg(what)
                           .arg(*http->status())
                           .arg(QString::fromUtf8(http->body())),
                       LogError(error));
        return http->status();
    }
    _logger.severe(what + QLatin1Char('.'), LogError(error));
    return std::nullopt;
}

// The values are moved into signIn's own by-value parameters, so they live on in its frame after
// this method has returned.
QCoro::Task<> BrowserSignInService::startLoginProcess(std::optional<AuthToken> savedToken,
                                                      std::optional<QDateTime> lastLogin, QLocale locale,
                                                      FailureCallback onFailure, SuccessCallback onSuccess)
{
    // The outcome comes through the callbacks.
    Async::launch(signIn(std::move(savedToken), std::move(lastLogin), std::move(locale), std::move(onFailure),
                         std::move(onSuccess)),
                  QStringLiteral("the sign-in"));
    co_return;
}

QCoro::Task<> BrowserSignInService::signIn(std::optional<AuthToken> savedToken, std::optional<QDateTime> lastLogin,
                                           QLocale locale, FailureCallback onFailure, SuccessCallback onSuccess)
{
    const auto alive = Async::guard(this);
    // Copies are passed, since both values are needed again below.
    auto checking = checkPreviousLoginInformation(savedToken, lastLogin);
    const bool newSignIn = co_await std::move(checking);
    if (!alive)
        co_return;
    // The check returns false only when both values are present, so the dereferences below have
    // something to read.
    if (!newSignIn) {
        _logger.info(QStringLiteral("Previous credentials are still valid. Last login date: ")
                     + lastLogin->toString(Qt::ISODateWithMs));
        // The old sign-in time is handed back, not the present one, so the token's lifetime keeps
        // counting from the real login.
        onSuccess(*lastLogin, *savedToken);
        co_return;
    }
    // Runs on a later turn of the event loop; with this object as context, the call is dropped if
    // the service is destroyed first.
    if (_releaseFocus)
        QTimer::singleShot(0, this, _releaseFocus);
    const QString address = buildLoginAddress(locale);
    _logger.info(QStringLiteral("Starting new login. URI: ") + address);
    // The callbacks are captured by copy because they must outlast signIn, which ends after this
    // call.
    _urlLauncher->launchLoginPage(address, [this, alive, onFailure, onSuccess](QString link, QString state) {
        // Tested before any member is used. The launcher expects a task, so a finished one holding
        // false is returned.
        if (!alive)
            return QCoro::Task<bool>([]() -> QCoro::Task<bool> { co_return false; }());
        return completeSignIn(std::move(link), std::move(state), onFailure, onSuccess);
    });
}

QCoro::Task<bool> BrowserSignInService::checkPreviousLoginInformation(std::optional<AuthToken> token,
                                                                      std::optional<QDateTime> lastLogin)
{
    if (!token || !lastLogin)
        co_return true;
    // With a lifetime of 3599 s from 12:00:00, the token passes up to and including 12:59:59;
    // after that a new login follows without asking the server.
    if (_clock->nowDateTime() > lastLogin->addSecs(token->expiresIn()))
        co_return true;
    const auto alive = Async::guard(this);
    try {
        auto asking = tokenInfo(token->accessToken());
        const VuroTokenInfoResponse info = co_await std::move(asking);
        // A token that the server assigns to another user is treated like an expired one.
        if (!alive || info.userId() != token->gcid())
            co_return true;
        _currentToken = token;
        co_return false;
    } catch (const std::exception &e) {
        if (alive)
            logCallFailure(QStringLiteral("Error on get token info"), e);
        // A failed check leads to a new login, a network error just as much as a refused token.
        co_return true;
    }
}

// The result is true only when a token was obtained and handed to onSuccess.
QCoro::Task<bool> BrowserSignInService::completeSignIn(QString link, QString expectedState, FailureCallback onFailure,
                                                       SuccessCallback onSuccess)
{
    const auto alive = Async::guard(this);
    auto exchanging = refreshToken(std::move(link), std::move(expectedState));
    const std::optional<AuthToken> token = co_await std::move(exchanging);
    if (!alive)
        co_return false;
    if (!token) {
        onFailure();
        co_return false;
    }
    onSuccess(_clock->nowDateTime(), *token);
    co_return true;
}

// Turns a refused redirect, an exception and a destroyed service alike into nullopt, so
// completeSignIn has a single failure value to handle.
QCoro::Task<std::optional<AuthToken>> BrowserSignInService::refreshToken(QString link, QString expectedState)
{
    const auto alive = Async::guard(this);
    try {
        const QUrl url(link);
        // The query holds the code and the state, so it is cut off before the address is logged.
        _logger.info(QStringLiteral("Refreshing token URI: ") + url.adjusted(QUrl::RemoveQuery).toString());
        const std::optional<QString> code = codeFromRedirect(QUrlQuery(url), expectedState);
        if (!code)
            co_return std::nullopt;
        auto exchanging = getToken(*code);
        AuthToken token = co_await std::move(exchanging);
        // The exchange may have finished although the service is gone; storing the token would
        // then write to a destroyed object.
        if (!alive)
            co_return std::nullopt;
        _currentToken = token;
        co_return token;
    } catch (const std::exception &e) {
        if (alive)
            _logger.warning(QStringLiteral("Error on refresh token."), LogError(e));
        co_return std::nullopt;
    }
}

void BrowserSignInService::recordTokenFailure(const std::exception &error)
{
    const auto status = logCallFailure(QStringLiteral("Error on get token"), error);
    // A status such as 401 is recorded as a number, a failure without one as the text "unknown".
    _metrics.add(QStringLiteral("mivra_vuro_get_token"), status ? QJsonValue(*status) : QJsonValue("unknown"));
}

void BrowserSignInService::recordClientInfoFailure(const QString &what, const std::exception &error)
{
    // Unlike in the token metric, a failure without a status is logged but not counted.
    if (const auto status = logCallFailure(what, error))
        _metrics.add(QStringLiteral("mivra_vuro_client_info"), *status);
}
