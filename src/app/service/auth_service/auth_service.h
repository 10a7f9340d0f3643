#pragma once

#include "data/auth_token.h"
#include "data/user_info.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QLocale>
#include <QObject>

#include <functional>
#include <optional>

// Signs the customer in and out with the brand's customer account.
class AuthService : public QObject
{
    Q_OBJECT

public:
    using FailureCallback = std::function<void()>;
    using SuccessCallback = std::function<void(QDateTime signInTime, AuthToken token)>;

    using QObject::QObject;

    // Returns once the check of the saved sign-in has started; the outcome
    // arrives through one of the callbacks.
    virtual QCoro::Task<> startLoginProcess(std::optional<AuthToken> savedToken, std::optional<QDateTime> lastLogin,
                                            QLocale locale, FailureCallback onFailure, SuccessCallback onSuccess) = 0;
    virtual QCoro::Task<UserInfo> getClientInfo(QString accessToken) = 0;
    // The answer's body text.
    virtual QCoro::Task<QString> revokeToken(QString accessToken) = 0;
    // Opens the sign-out page, which clears the browser's login.
    virtual QCoro::Task<> invalidateCookie(QLocale locale) = 0;
};
