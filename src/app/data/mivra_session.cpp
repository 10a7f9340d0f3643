/*
 * Decodes and encodes a session, leaving each vehicle to its own type.
 */
#include "data/mivra_session.h"

#include "data/json_fields.h"
#include "data/ordered_json.h"
#include "data/text_form.h"

MivraSession::MivraSession(QString sessionId, QList<Vehicle> vehicles)
    : _sessionId(std::move(sessionId)), _vehicles(std::move(vehicles))
{
}

MivraSession MivraSession::fromJson(const QJsonObject &json)
{
    const JsonFields f(json, QStringLiteral("MivraSession"));
    // Both keys are required; an empty vehicle list is accepted. One vehicle that fails to decode
    // fails the whole session.
    return MivraSession(f.text("sessionId"), f.list<Vehicle>("vehicles", &Vehicle::fromJson));
}

QByteArray MivraSession::toJson() const
{
    QList<QByteArray> vehicles;
    for (const auto &v : _vehicles)
        vehicles << v.toJson();
    // The vehicles are encoded already, so they are added raw instead of as text.
    return OrderedJson().add("sessionId", _sessionId).addRaw("vehicles", OrderedJson::array(vehicles)).text();
}

QString MivraSession::toString() const
{
    return textForm("MivraSession", {{"sessionId", _sessionId}, {"vehicles", textFormOfList(_vehicles)}});
}
