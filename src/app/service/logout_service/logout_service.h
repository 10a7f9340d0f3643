#pragma once

#include "service/auth_service/auth_service.h"
#include "service/integration_service/integration_service.h"
#include "service/tallo_service.h"
#include "utils/logger.h"

#include <QCoro/QCoroTask>
#include <QLocale>

#include <memory>

// Ends the customer's footprint at the backends: revokes and forgets the
// token, deletes the session and clears the browser's login, all at once.
class LogoutService
{
public:
    LogoutService(std::shared_ptr<AuthService> authService, std::shared_ptr<IntegrationService> integrationService,
                  std::shared_ptr<TalloService> talloService);
    virtual ~LogoutService() = default;

    // Fails with LogoutException (after every step ran) when the session id
    // or the stored token is missing; backend failures are only logged.
    virtual QCoro::Task<> logout(QString sessionId, QLocale locale);
    QCoro::Task<> deleteSession(QString sessionId);

protected:
    // True when the step found nothing to log out from.
    static QCoro::Task<bool> nothingToLogOut(QCoro::Task<> step);

    std::shared_ptr<AuthService> _authService;
    std::shared_ptr<IntegrationService> _integrationService;
    std::shared_ptr<TalloService> _talloService;
    Logger &_logger;

private:
    QCoro::Task<> revokeToken();
    QCoro::Task<> deleteCookie(QLocale locale);
};
