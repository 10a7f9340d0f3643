#pragma once

#include <QJsonObject>
#include <QString>

// The identity service's token-info answer: whose token it is.
class VuroTokenInfoResponse
{
public:
    VuroTokenInfoResponse() = default;
    explicit VuroTokenInfoResponse(QString userId) : _userId(std::move(userId)) {}

    static VuroTokenInfoResponse fromJson(const QJsonObject &json);
    const QString &userId() const { return _userId; }

    bool operator==(const VuroTokenInfoResponse &) const = default;

private:
    QString _userId;
};
