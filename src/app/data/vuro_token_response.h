/*
 * Holds the full token answer, filled at construction and read through getters, and hands the part
 * needed for authorisation on as an AuthToken.
 */
#pragma once

#include "data/auth_token.h"

#include <QJsonObject>
#include <QString>

// The identity service's token answer.
class VuroTokenResponse
{
public:
    VuroTokenResponse() = default;
    VuroTokenResponse(QString gcid, QString tokenType, QString accessToken, QString refreshToken, QString scope,
                      qint64 expiresIn);

    static VuroTokenResponse fromJson(const QJsonObject &json);
    // Tokens are never part of the text form.
    QString toString() const;
    // The refresh token, token type and scope are not passed on, so a caller that needs them must
    // take them from this object.
    AuthToken toAuthToken() const { return AuthToken(_gcid, _accessToken, _expiresIn); }

    const QString &gcid() const { return _gcid; }
    const QString &tokenType() const { return _tokenType; }
    const QString &accessToken() const { return _accessToken; }
    const QString &refreshToken() const { return _refreshToken; }
    const QString &scope() const { return _scope; }
    qint64 expiresIn() const { return _expiresIn; }

    // The tokens are compared too, so a renewed answer with a new access token is not equal to the
    // old one.
    bool operator==(const VuroTokenResponse &) const = default;

private:
    QString _gcid;
    QString _tokenType;
    QString _accessToken;
    QString _refreshToken;
    QString _scope;
    qint64 _expiresIn = 0;
};
