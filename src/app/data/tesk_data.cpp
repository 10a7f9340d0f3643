/*
 * Reads the record from two JSON text fields and prints it with a fixed placeholder for the token.
 */
#include "data/tesk_data.h"

#include "data/json_fields.h"
#include "data/text_form.h"

TeskData TeskData::fromJson(const QJsonObject &json)
{
    const JsonFields f(json, QStringLiteral("TeskData"));
    return TeskData(f.text("gcid"), f.text("accessToken"));
}

QString TeskData::toString() const
{
    return textForm("TeskData", {{"gcid", _gcid}, {"accessToken", QStringLiteral("<hidden>")}});
}
