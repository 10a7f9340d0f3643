/*
 * Decodes the identity service's token answer and renders it for logs without the tokens.
 */
#include "data/vuro_token_response.h"

#include "data/json_fields.h"
#include "data/text_form.h"

// Five strings stand side by side here, so swapped arguments would still compile; fromJson must
// pass them in exactly this order.
VuroTokenResponse::VuroTokenResponse(QString gcid, QString tokenType, QString accessToken, QString refreshToken,
                                     QString scope, qint64 expiresIn)
    : _gcid(std::move(gcid)), _tokenType(std::move(tokenType)), _accessToken(std::move(accessToken)),
      _refreshToken(std::move(refreshToken)), _scope(std::move(scope)), _expiresIn(expiresIn)
{
}

VuroTokenResponse VuroTokenResponse::fromJson(const QJsonObject &json)
{
    const JsonFields f(json, QStringLiteral("VuroTokenResponse"));
    // The answer's keys use underscores, unlike the names in the text form.
    return VuroTokenResponse(f.text("gcid"), f.text("token_type"), f.text("access_token"), f.text("refresh_token"),
                             f.text("scope"), f.integer("expires_in"));
}

QString VuroTokenResponse::toString() const
{
    // Only the two tokens are replaced; gcid and scope are printed as they are. A new secret field
    // needs its own placeholder here.
    return textForm("VuroTokenResponse", {{"gcid", _gcid},
                                          {"tokenType", _tokenType},
                                          {"accessToken", QStringLiteral("<hidden>")},
                                          {"refreshToken", QStringLiteral("<hidden>")},
                                          {"scope", _scope},
                                          {"expiresIn", QString::number(_expiresIn)}});
}
