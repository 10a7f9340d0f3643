/*
 * Decodes the upload answer and formats it for display.
 */
#include "data/log_response.h"

#include "data/json_fields.h"

LogResponse LogResponse::fromJson(const QJsonObject &json)
{
    const JsonFields f(json, QStringLiteral("LogResponse"));
    // Both texts are required, but any status is accepted, even an empty one.
    return LogResponse(f.text("caseId"), f.text("status"));
}

QString LogResponse::toString() const
{
    return QStringLiteral("LogResponse(caseId: ") + _caseId + QStringLiteral(", status: ") + _status + QLatin1Char(')');
}
