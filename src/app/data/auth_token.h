#pragma once

#include <QJsonObject>
#include <QMetaType>
#include <QString>

// The stored sign-in. The lifetime counts from the stored last sign-in time.
class AuthToken
{
public:
    AuthToken() = default;
    AuthToken(QString gcid, QString accessToken, qint64 expiresIn);

    const QString &gcid() const { return _gcid; }
    const QString &accessToken() const { return _accessToken; }
    qint64 expiresIn() const { return _expiresIn; }

    // Keys "gcid", "access_token", "expires_in".
    QJsonObject toJson() const;
    static AuthToken fromJson(const QJsonObject &json);

    // The access token itself is never part of the text form.
    QString toString() const;

    bool operator==(const AuthToken &) const = default;

private:
    QString _gcid;
    QString _accessToken;
    qint64 _expiresIn = 0;
};

Q_DECLARE_METATYPE(AuthToken)
