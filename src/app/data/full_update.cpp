/*
 * Decodes one update file record from JSON and writes it back as JSON or readable text. JsonFields
 * does the checking, so a missing or mistyped field ends in a DecodingException and no partly
 * filled record is returned.
 */
#include "data/full_update.h"

#include "data/json_fields.h"
#include "data/ordered_json.h"
#include "data/text_form.h"

FullUpdate::FullUpdate(QString name, QString fileName, QString url, qint64 contentLength, QString checksum, bool newer)
    : _name(std::move(name)), _fileName(std::move(fileName)), _url(std::move(url)), _contentLength(contentLength),
      _checksum(std::move(checksum)), _newer(newer)
{
}

FullUpdate FullUpdate::fromJson(const QJsonObject &json)
{
    const JsonFields f(json, QStringLiteral("FullUpdate"));
    // All six fields are required. A contentLength of 0 passes, while -1 is refused. The order in
    // which the arguments are read is unspecified, so with several bad fields the one reported may
    // vary.
    return FullUpdate(f.text("name"), f.text("fileName"), f.text("url"), f.nonNegativeInteger("contentLength"),
                      f.text("checksum"), f.boolean("newer"));
}

QByteArray FullUpdate::toJson() const
{
    // These keys must stay the ones fromJson reads.
    return OrderedJson()
        .add("name", _name)
        .add("fileName", _fileName)
        .add("url", _url)
        .add("contentLength", _contentLength)
        .add("checksum", _checksum)
        .add("newer", _newer)
        .text();
}

QString FullUpdate::toString() const
{
    return textForm("FullUpdate", {{"name", _name},
                                   {"fileName", _fileName},
                                   {"url", _url},
                                   {"contentLength", QString::number(_contentLength)},
                                   {"checksum", _checksum},
                                   {"newer", _newer ? QStringLiteral("true") : QStringLiteral("false")}});
}
