/*
 * Encodes the four request values as JSON, without checking for empty ones.
 */
#include "data/full_updates_request_body.h"

#include "data/ordered_json.h"

QByteArray FullUpdatesRequestBody::toJson() const
{
    return OrderedJson().add("gcid", gcid).add("token", token).add("vin", vin).add("sessionUid", sessionUid).text();
}
