#pragma once

#include "service/logout_service/logout_service.h"

// Engineering sessions have no customer token and no browser login: only the
// session goes.
class EngineeringLogoutService : public LogoutService
{
public:
    using LogoutService::LogoutService;

    QCoro::Task<> logout(QString sessionId, QLocale locale) override;
};
