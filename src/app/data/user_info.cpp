/*
 * Decodes the customer's data from nested JSON: UserInfo fetches its two sub-objects and leaves
 * the fields of each to that part's own fromJson.
 */
#include "data/user_info.h"

#include "data/json_fields.h"

BusinessPartner BusinessPartner::fromJson(const QJsonObject &json)
{
    const JsonFields f(json, QStringLiteral("BusinessPartner"));
    // The values are assigned by position, so they must follow the member order of the struct; as
    // all are strings, a swap would still compile.
    return {f.optionalText("gcid"), f.optionalText("givenName"), f.optionalText("surname"),
            f.optionalText("homeMarket")};
}

UserAccount UserAccount::fromJson(const QJsonObject &json)
{
    return {JsonFields(json, QStringLiteral("UserAccount")).optionalText("mail")};
}

UserInfo UserInfo::fromJson(const QJsonObject &json)
{
    const JsonFields f(json, QStringLiteral("UserInfo"));
    return {BusinessPartner::fromJson(f.object("businessPartner")), UserAccount::fromJson(f.object("userAccount"))};
}
