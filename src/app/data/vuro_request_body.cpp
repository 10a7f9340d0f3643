/*
 * Encodes the session request with its keys in the order gcid, hub, token.
 */
#include "data/vuro_request_body.h"

#include "data/ordered_json.h"

QByteArray VuroRequestBody::toJson() const
{
    return OrderedJson().add("gcid", gcid).add("hub", hub).add("token", token).text();
}
