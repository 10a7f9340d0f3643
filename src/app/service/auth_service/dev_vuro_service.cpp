/*
 * Answers each sign-in call with fixed local data and awaits nothing, so login, customer details,
 * revocation and cookie clearing finish at once.
 */
#include "service/auth_service/dev_vuro_service.h"

QCoro::Task<> DevVuroService::startLoginProcess(std::optional<AuthToken>, std::optional<QDateTime>, QLocale,
                                                FailureCallback, SuccessCallback onSuccess)
{
    // QCoro tasks start eagerly, so onSuccess has already run when the caller receives the task.
    onSuccess(_clock->nowDateTime(), AuthToken(testGcid, QStringLiteral("local-test-access-token"), 3599));
    co_return;
}

QCoro::Task<UserInfo> DevVuroService::getClientInfo(QString)
{
    co_return UserInfo{BusinessPartner{testGcid, QStringLiteral("John"), QStringLiteral("Doe"), QString()},
                       UserAccount{QStringLiteral("john.doe@example.com")}};
}

QCoro::Task<QString> DevVuroService::revokeToken(QString)
{
    co_return QString();
}

QCoro::Task<> DevVuroService::invalidateCookie(QLocale)
{
    co_return;
}
