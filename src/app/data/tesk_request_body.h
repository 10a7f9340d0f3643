/*
 * Holds the code and secret of one token request, set at construction, and turns them into the
 * JSON object to send.
 */
#pragma once

#include <QJsonObject>
#include <QString>

// Body of the regional login service's token request.
class TeskRequestBody
{
public:
    TeskRequestBody(QString teskCode, QString secret) : _teskCode(std::move(teskCode)), _secret(std::move(secret)) {}

    // Keys "teskCode", "secret".
    QJsonObject toJson() const
    {
        // QJsonObject sorts its keys, so the order written here does not matter.
        return {{QStringLiteral("teskCode"), _teskCode}, {QStringLiteral("secret"), _secret}};
    }

    const QString &teskCode() const { return _teskCode; }
    const QString &secret() const { return _secret; }

    bool operator==(const TeskRequestBody &) const = default;

private:
    QString _teskCode;
    QString _secret;
};
