#pragma once

#include "data/tesk_data.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// The regional login service's token answer: "data" is a TeskData object
// unless "error" is true.
class TeskTokenResponse
{
public:
    TeskTokenResponse() = default;
    TeskTokenResponse(QString msg, qint64 code, QJsonValue data, bool error)
        : _msg(std::move(msg)), _code(code), _data(std::move(data)), _error(error)
    {
    }

    static TeskTokenResponse fromJson(const QJsonObject &json);
    // The data (with the token) is never part of the text form.
    QString toString() const;

    const QString &msg() const { return _msg; }
    qint64 code() const { return _code; }
    const QJsonValue &data() const { return _data; }
    bool error() const { return _error; }
    // Throws DecodingException when "data" is not a TeskData object.
    TeskData teskData() const;

    bool operator==(const TeskTokenResponse &) const = default;

private:
    QString _msg;
    qint64 _code = 0;
    QJsonValue _data;
    bool _error = false;
};
