/*
 * Ends an engineering session through the inherited deleteSession, whose LogoutException for an
 * empty id reaches the caller.
 */
#include "service/logout_service/engineering_logout_service.h"

QCoro::Task<> EngineeringLogoutService::logout(QString sessionId, QLocale)
{
    Logger &logger = _logger;
    logger.info(QStringLiteral("Logout confirmed."));
    auto deleting = deleteSession(std::move(sessionId));
    co_await std::move(deleting);
    logger.info(QStringLiteral("Logout successful."));
}
