#pragma once

#include <QJsonObject>
#include <QString>

// The backend's answer to a log upload: a case id to quote to support.
class LogResponse
{
public:
    LogResponse() = default;
    LogResponse(QString caseId, QString status) : _caseId(std::move(caseId)), _status(std::move(status)) {}

    static LogResponse fromJson(const QJsonObject &json);
    QString toString() const;

    const QString &caseId() const { return _caseId; }
    const QString &status() const { return _status; }

    bool operator==(const LogResponse &) const = default;

private:
    QString _caseId;
    QString _status;
};
