/*
 * Holds the sign-in values and converts them to and from a JSON object; toJson and fromJson share
 * the same three keys, so a renamed key must change in both.
 */
#include "data/auth_token.h"

AuthToken::AuthToken(QString gcid, QString accessToken, qint64 expiresIn)
    : _gcid(std::move(gcid)), _accessToken(std::move(accessToken)), _expiresIn(expiresIn)
{
}

QJsonObject AuthToken::toJson() const
{
    return {{QStringLiteral("gcid"), _gcid},
            {QStringLiteral("access_token"), _accessToken},
            {QStringLiteral("expires_in"), _expiresIn}};
}

AuthToken AuthToken::fromJson(const QJsonObject &json)
{
    // Nothing throws here: an absent or wrongly typed key yields an empty text or 0.
    return AuthToken(json.value(QStringLiteral("gcid")).toString(),
                     json.value(QStringLiteral("access_token")).toString(),
                     json.value(QStringLiteral("expires_in")).toInteger());
}

QString AuthToken::toString() const
{
    return QStringLiteral("AuthToken(gcid: %1, accessToken: <hidden>, expiresIn: %2)").arg(_gcid).arg(_expiresIn);
}
