/*
 * A value type for one vehicle, filled by the constructor or from JSON and read through getters.
 */
#pragma once

#include <QJsonObject>
#include <QString>

class Vehicle
{
public:
    Vehicle() = default;
    Vehicle(QString vin, QString brand, QString modelName, QString imageUrl = {});

    static Vehicle fromJson(const QJsonObject &json);
    QByteArray toJson() const;
    QString toString() const;

    const QString &vin() const { return _vin; }
    const QString &brand() const { return _brand; }
    const QString &modelName() const { return _modelName; }
    /* Empty when there is no image. */
    const QString &imageUrl() const { return _imageUrl; }

    /* Compares all four fields, so the same VIN with another image address is not equal. */
    bool operator==(const Vehicle &) const = default;

private:
    QString _vin;
    QString _brand;
    QString _modelName;
    QString _imageUrl;
};
