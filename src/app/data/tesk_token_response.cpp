/*
 * Decodes the answer in two stages: fromJson keeps "data" as a raw JSON value, and teskData
 * decodes it only when asked. An error answer can thus be read without a token in it.
 */
#include "data/tesk_token_response.h"

#include "data/json_fields.h"
#include "data/text_form.h"

TeskTokenResponse TeskTokenResponse::fromJson(const QJsonObject &json)
{
    const JsonFields f(json, QStringLiteral("TeskTokenResponse"));
    // "data" bypasses the field reader: a missing key gives an undefined value.
    return TeskTokenResponse(f.text("msg"), f.integer("code"), json.value(QStringLiteral("data")), f.boolean("error"));
}

TeskData TeskTokenResponse::teskData() const
{
    return TeskData::fromJson(JsonFields::objectOf(_data, QStringLiteral("TeskData")));
}

QString TeskTokenResponse::toString() const
{
    return textForm("TeskTokenResponse", {{"msg", _msg},
                                          {"code", QString::number(_code)},
                                          {"data", QStringLiteral("<hidden>")},
                                          {"error", _error ? QStringLiteral("true") : QStringLiteral("false")}});
}
