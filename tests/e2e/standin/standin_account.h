#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

// The one test account of the stand-in backend and its vehicles: one whose
// activation file goes onto the stick (USB), one whose code is typed in at
// the head unit (HMI, files stored on S3), and a third USB vehicle.
class StandinAccount
{
public:
    struct Vehicle
    {
        QString vin;
        QString modelName;
        QString inputMode;   // "USB" or "HMI"
        QString storageType; // "AKAMAI" or "S3"
        QString headUnit;
        QString an;
        QString activation; // plain activation value; Base64-encoded in "ZUN" records
        QString picture;    // file name of its picture
    };

    struct Package
    {
        QString fileName;
        qint64 size = 0;
        QString md5Hex;
    };

    static inline const QString userName = QStringLiteral("driver@mivra.example");
    static inline const QString password = QStringLiteral("map-update-2026");
    static inline const QString gcid = QStringLiteral("GCID-STANDIN-0001");

    explicit StandinAccount(const QString &brand);

    const QList<Vehicle> &vehicles() const { return _vehicles; }
    const Vehicle *vehicle(const QString &vin) const;
    const Vehicle *vehicleByApplicationNumber(const QString &an) const;

    QJsonArray vehiclesJson(const QString &imageBase) const;
    // The update description of a vehicle; files are named at fileBase.
    QJsonObject fullUpdates(const Vehicle &vehicle, const QString &fileBase, const Package &package) const;
    QJsonArray userAccounts() const;
    QJsonArray businessPartners() const;

private:
    QString _brand;
    QList<Vehicle> _vehicles;
};
