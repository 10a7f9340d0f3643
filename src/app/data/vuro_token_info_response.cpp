/*
 * Takes the user id from the answer's "user_id" field and nothing else.
 */
#include "data/vuro_token_info_response.h"

#include "data/json_fields.h"

VuroTokenInfoResponse VuroTokenInfoResponse::fromJson(const QJsonObject &json)
{
    return VuroTokenInfoResponse(JsonFields(json, QStringLiteral("VuroTokenInfoResponse")).text("user_id"));
}
