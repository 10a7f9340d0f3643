#pragma once

#include <QJsonObject>
#include <QString>

// The customer id and access token of a successful regional token answer.
class TeskData
{
public:
    TeskData() = default;
    TeskData(QString gcid, QString accessToken) : _gcid(std::move(gcid)), _accessToken(std::move(accessToken)) {}

    static TeskData fromJson(const QJsonObject &json);
    // The token is never part of the text form.
    QString toString() const;

    const QString &gcid() const { return _gcid; }
    const QString &accessToken() const { return _accessToken; }

    bool operator==(const TeskData &) const = default;

private:
    QString _gcid;
    QString _accessToken;
};
