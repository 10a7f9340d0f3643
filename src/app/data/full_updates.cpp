/*
 * Decodes and encodes the whole update record by handing its nested parts to their own types. A
 * failure in a nested part passes through as an exception, so the caller gets either a complete
 * record or none.
 */
#include "data/full_updates.h"

#include "data/json_fields.h"
#include "data/ordered_json.h"
#include "data/text_form.h"

FullUpdates::FullUpdates(Zun zun, QList<FullUpdate> fullUpdates, QString fileStorageType, HeadUnit headUnit)
    : _zun(std::move(zun)), _fullUpdates(std::move(fullUpdates)), _fileStorageType(std::move(fileStorageType)),
      _headUnit(headUnit)
{
}

FullUpdates FullUpdates::fromJson(const QJsonObject &json)
{
    const JsonFields f(json, QStringLiteral("FullUpdates"));
    // An element that is no object is reported by position, such as "fullUpdates[2]"; a bad field
    // inside an element is reported under the record name FullUpdate. An empty list is accepted.
    return FullUpdates(Zun::fromJson(f.object("zun")), f.list<FullUpdate>("fullUpdates", &FullUpdate::fromJson),
                       f.text("fileStorageType"), HeadUnits::fromWireName(f.text("headUnit")));
}

QByteArray FullUpdates::toJson() const
{
    // Each update is already encoded JSON, hence addRaw below rather than add.
    QList<QByteArray> updates;
    for (const auto &u : _fullUpdates)
        updates << u.toJson();
    return OrderedJson()
        .addRaw("zun", _zun.toJson())
        .addRaw("fullUpdates", OrderedJson::array(updates))
        .add("fileStorageType", _fileStorageType)
        .add("headUnit", HeadUnits::wireName(_headUnit))
        .text();
}

QString FullUpdates::toString() const
{
    return textForm("FullUpdates", {{"zun", _zun.toString()},
                                    {"fullUpdates", textFormOfList(_fullUpdates)},
                                    {"fileStorageType", _fileStorageType},
                                    {"headUnit", HeadUnits::wireName(_headUnit)}});
}
