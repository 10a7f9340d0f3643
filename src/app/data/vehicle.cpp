/*
 * Converts a vehicle from and to JSON and to log text, with the same four field names in each
 * form.
 */
#include "data/vehicle.h"

#include "data/json_fields.h"
#include "data/ordered_json.h"
#include "data/text_form.h"

Vehicle::Vehicle(QString vin, QString brand, QString modelName, QString imageUrl)
    : _vin(std::move(vin)), _brand(std::move(brand)), _modelName(std::move(modelName)), _imageUrl(std::move(imageUrl))
{
}

Vehicle Vehicle::fromJson(const QJsonObject &json)
{
    const JsonFields f(json, QStringLiteral("Vehicle"));
    // Only the image address is read as optional.
    return Vehicle(f.text("vin"), f.text("brand"), f.text("modelName"), f.optionalText("imageUrl"));
}

QByteArray Vehicle::toJson() const
{
    // An empty image address is written as null, not as "", and its key stays in the text.
    return OrderedJson()
        .add("vin", _vin)
        .add("brand", _brand)
        .add("modelName", _modelName)
        .add("imageUrl", _imageUrl.isEmpty() ? QJsonValue() : QJsonValue(_imageUrl))
        .text();
}

QString Vehicle::toString() const
{
    // Here an empty image address simply leaves nothing after "imageUrl: ".
    return textForm("Vehicle", {{"vin", _vin}, {"brand", _brand}, {"modelName", _modelName}, {"imageUrl", _imageUrl}});
}
