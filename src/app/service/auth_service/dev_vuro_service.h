/*
 * Declares an AuthService whose sign-in takes its time from an injected clock and its customer
 * from one constant.
 */
#pragma once

#include "service/auth_service/auth_service.h"
#include "utils/clock.h"

#include <memory>

// Sign-in without any network, for the engineering and local builds.
class DevVuroService : public AuthService
{
    Q_OBJECT

public:
    // Used for both the token and the business partner, so the two name the same customer.
    static inline const QString testGcid = QStringLiteral("testGcidRoW");

    explicit DevVuroService(std::shared_ptr<Clock> clock = Clock::system()) : _clock(std::move(clock)) {}

    QCoro::Task<> startLoginProcess(std::optional<AuthToken> savedToken, std::optional<QDateTime> lastLogin,
                                    QLocale locale, FailureCallback onFailure, SuccessCallback onSuccess) override;
    QCoro::Task<UserInfo> getClientInfo(QString accessToken) override;
    QCoro::Task<QString> revokeToken(QString accessToken) override;
    QCoro::Task<> invalidateCookie(QLocale locale) override;

private:
    // Supplies the login time passed to onSuccess.
    std::shared_ptr<Clock> _clock;
};
