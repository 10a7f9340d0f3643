/*
 * Logs a customer out in three steps that run side by side: token, session and cookie. Each step
 * throws LogoutException when it has nothing to work on and logs backend errors itself, and
 * nothingToLogOut turns that exception into a flag. logout() looks at the flags only after all
 * steps have ended.
 */
#include "service/logout_service/logout_service.h"

#include "exceptions/logout_exception.h"

LogoutService::LogoutService(std::shared_ptr<AuthService> authService,
                             std::shared_ptr<IntegrationService> integrationService,
                             std::shared_ptr<TalloService> talloService)
    : _authService(std::move(authService)), _integrationService(std::move(integrationService)),
      _talloService(std::move(talloService)), _logger(Logger::get(QStringLiteral("LogoutService")))
{
}

// Catches LogoutException alone; any other exception escaping the step is rethrown to whoever
// awaits this task.
QCoro::Task<bool> LogoutService::nothingToLogOut(QCoro::Task<> step)
{
    try {
        co_await std::move(step);
        co_return false;
    } catch (const LogoutException &) {
        co_return true;
    }
}

// The steps copy what they use: the service may be deleted while they wait.

QCoro::Task<> LogoutService::logout(QString sessionId, QLocale locale)
{
    // Taken before the first wait, so the last log line does not need this object any more.
    Logger &logger = _logger;
    logger.info(QStringLiteral("Logout confirmed."));
    // All three start now; each is awaited in turn.
    auto revoking = nothingToLogOut(revokeToken());
    auto deleting = nothingToLogOut(deleteSession(sessionId));
    auto clearing = nothingToLogOut(deleteCookie(locale));
    const bool noToken = co_await std::move(revoking);
    const bool noSession = co_await std::move(deleting);
    const bool noCookie = co_await std::move(clearing);
    // Tested after the last await so that one missing item does not cut the others short: with an
    // empty session id, noSession is true, yet the token is still revoked and the cookie cleared
    // before the throw.
    if (noToken || noSession || noCookie)
        throw LogoutException();
    logger.info(QStringLiteral("Logout successful."));
}

QCoro::Task<> LogoutService::revokeToken()
{
    const std::shared_ptr<TalloService> tallo = _talloService;
    const std::shared_ptr<AuthService> auth = _authService;
    Logger &logger = _logger;
    auto reading = tallo->getAuthToken();
    const std::optional<AuthToken> token = co_await std::move(reading);
    // Checked outside the try block, whose handler only logs; the caller must learn that there was
    // no token.
    if (!token || token->accessToken().isEmpty())
        throw LogoutException();
    try {
        // The stored token is deleted only once the revocation has succeeded. If revoking throws,
        // the handler logs it and the token stays in Tallo.
        auto revoking = auth->revokeToken(token->accessToken());
        co_await std::move(revoking);
        logger.info(QStringLiteral("VURO token revoked."));
        auto forgetting = tallo->deleteAuthToken();
        co_await std::move(forgetting);
        logger.info(QStringLiteral("VURO token deleted from Tallo."));
    } catch (const std::exception &e) {
        logger.severe(QStringLiteral("Error while revoking VURO token"), LogError(e));
    }
}

QCoro::Task<> LogoutService::deleteSession(QString sessionId)
{
    // Also reached directly from EngineeringLogoutService, where nothing turns this exception into
    // a flag.
    if (sessionId.isEmpty())
        throw LogoutException();
    const std::shared_ptr<IntegrationService> integration = _integrationService;
    Logger &logger = _logger;
    try {
        auto deleting = integration->deleteSessionById(sessionId);
        co_await std::move(deleting);
        logger.info(QStringLiteral("Session: '%1' deleted.").arg(sessionId));
    } catch (const std::exception &e) {
        logger.severe(QStringLiteral("Error while deleting session: '%1'").arg(sessionId), LogError(e));
    }
}

// Has no missing-input case of its own, and a standard exception ends as a warning, so a failed
// cookie call does not fail the logout.
QCoro::Task<> LogoutService::deleteCookie(QLocale locale)
{
    const std::shared_ptr<AuthService> auth = _authService;
    Logger &logger = _logger;
    try {
        auto clearing = auth->invalidateCookie(locale);
        co_await std::move(clearing);
        logger.info(QStringLiteral("Cookie invalidated successfully."));
    } catch (const std::exception &e) {
        logger.warning(QStringLiteral("Error invalidating cookie."), LogError(e));
    }
}
