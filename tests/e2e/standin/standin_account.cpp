/*
 * Holds the fixed data of the test account and turns it into the JSON bodies that the services
 * send. The brand given to the constructor decides the VIN prefix and the picture. A caller looks
 * a vehicle up by VIN or application number and passes it to fullUpdates() together with the
 * package and the address of the files. The data does not change after construction, so request
 * threads read it without a lock.
 */
#include "standin_account.h"

namespace {

struct BrandData
{
    QString vinPrefix;
    QString picture;
};

// The comparison is case-sensitive, and a brand that matches neither name gets the last set:
// "yemo" in lower case yields the prefix WORV.
BrandData brandData(const QString &brand)
{
    if (brand == QLatin1String("YEMO"))
        return {QStringLiteral("WYEM"), QStringLiteral("welcome_page_car_yemo.png")};
    if (brand == QLatin1String("ZIREVAVOZUZ"))
        return {QStringLiteral("WZRV"), QStringLiteral("welcome_page_car_halvik.png")};
    return {QStringLiteral("WORV"), QStringLiteral("welcome_page_car.png")};
}

} // namespace

StandinAccount::StandinAccount(const QString &brand) : _brand(brand)
{
    const BrandData data = brandData(brand);
    // The values follow the order of the fields in Vehicle. Four characters of prefix and thirteen
    // of serial make the 17 characters of a VIN. The first activation value contains a line break
    // and control bytes, which reach the program intact only through Base64.
    _vehicles = {
        {data.vinPrefix + QStringLiteral("E2EUSB0000001"), QStringLiteral("3 Touring"), QStringLiteral("USB"),
         QStringLiteral("AKAMAI"), QStringLiteral("KAMET_21"), QStringLiteral("AN-2026-0001"),
         QStringLiteral("STANDIN-ACTIVATION-0001\n\x01\x02 binary tail"), data.picture},
        {data.vinPrefix + QStringLiteral("E2EHMI0000002"), QStringLiteral("X5 Hybrid"), QStringLiteral("HMI"),
         QStringLiteral("S3"), QStringLiteral("VESK_EVO"), QStringLiteral("AN-2026-0002"),
         QStringLiteral("7Q4K-M2XP-9WZL"), data.picture},
        {data.vinPrefix + QStringLiteral("E2EKMT0000003"), QStringLiteral("1 Hatch"), QStringLiteral("USB"),
         QStringLiteral("AKAMAI"), QStringLiteral("KAMET_22"), QStringLiteral("AN-2026-0003"),
         QStringLiteral("STANDIN-ACTIVATION-0003"), data.picture},
    };
}

// Returns a pointer into _vehicles, valid as long as the account lives, or nullptr when no VIN
// matches, which callers have to test.
const StandinAccount::Vehicle *StandinAccount::vehicle(const QString &vin) const
{
    // The loop variable has to stay a reference: the address of a copy would be dangling after the
    // return.
    for (const auto &v : _vehicles)
        if (v.vin == vin)
            return &v;
    return nullptr;
}

const StandinAccount::Vehicle *StandinAccount::vehicleByApplicationNumber(const QString &an) const
{
    for (const auto &v : _vehicles)
        if (v.an == an)
            return &v;
    return nullptr;
}

QJsonArray StandinAccount::vehiclesJson(const QString &imageBase) const
{
    QJsonArray vehicles;
    // The picture address is a plain concatenation, so imageBase has to end with a slash.
    for (const auto &v : _vehicles)
        vehicles.append(QJsonObject{{QStringLiteral("vin"), v.vin},
                                    {QStringLiteral("brand"), _brand},
                                    {QStringLiteral("modelName"), v.modelName},
                                    {QStringLiteral("imageUrl"), imageBase + v.picture},
                                    {QStringLiteral("bodyType"), QStringLiteral("estate")}});
    return vehicles;
}

QJsonObject StandinAccount::fullUpdates(const Vehicle &vehicle, const QString &fileBase, const Package &package) const
{
    // The "ui" value uses the last six characters of the VIN: a VIN ending in 0000001 gives
    // "UI-000001".
    QJsonObject zun{{QStringLiteral("inputMode"), vehicle.inputMode},
                    {QStringLiteral("an"), vehicle.an},
                    {QStringLiteral("ui"), QStringLiteral("UI-") + vehicle.vin.right(6)}};
    if (vehicle.inputMode == QLatin1String("USB")) {
        zun.insert(QStringLiteral("filePath"), QStringLiteral("/ACTIVATION/zun.bin"));
        // As the activation service sends it: wrapped, with a line break at the end.
        zun.insert(QStringLiteral("value"),
                   QString::fromLatin1(vehicle.activation.toUtf8().toBase64()) + QLatin1Char('\n'));
        zun.insert(QStringLiteral("type"), QStringLiteral("ZUN"));
    } else {
        zun.insert(QStringLiteral("value"), vehicle.activation);
        zun.insert(QStringLiteral("type"), QStringLiteral("CODE"));
    }
    // The newest map first is not guaranteed: the program orders them.
    auto update = [&](const QString &name, const QString &version, bool newer) {
        // With brand YEMO and package map.zip the newer entry is called "YEMO_2026-04_map.zip".
        // Both entries carry the same size and checksum, because the CDN sends the same bytes
        // whatever file name is asked for.
        const QString fileName = QStringLiteral("%1_%2_%3").arg(_brand, version, package.fileName);
        return QJsonObject{{QStringLiteral("name"), name + QLatin1Char(' ') + version},
                           {QStringLiteral("fileName"), fileName},
                           {QStringLiteral("url"), fileBase + fileName},
                           {QStringLiteral("contentLength"), package.size},
                           {QStringLiteral("checksum"), package.md5Hex},
                           {QStringLiteral("newer"), newer}};
    };
    // The storage type leaves here in lower case, "akamai" or "s3", while the file service expects
    // it in upper case in its request header; the client has to convert it.
    return QJsonObject{{QStringLiteral("zun"), zun},
                       {QStringLiteral("fullUpdates"),
                        QJsonArray{update(QStringLiteral("Navigation Map EUROPE"), QStringLiteral("2025-12"), false),
                                   update(QStringLiteral("Navigation Map EUROPE"), QStringLiteral("2026-04"), true)}},
                       {QStringLiteral("fileStorageType"), vehicle.storageType.toLower()},
                       {QStringLiteral("headUnit"), vehicle.headUnit}};
}

QJsonArray StandinAccount::userAccounts() const
{
    return QJsonArray{QJsonObject{{QStringLiteral("mail"), userName}}};
}

QJsonArray StandinAccount::businessPartners() const
{
    return QJsonArray{QJsonObject{{QStringLiteral("gcid"), gcid},
                                  {QStringLiteral("givenName"), QStringLiteral("Alex")},
                                  {QStringLiteral("surname"), QStringLiteral("Standin")},
                                  {QStringLiteral("homeMarket"), QStringLiteral("DE")}}};
}
