#pragma once

#include <QJsonObject>
#include <QString>

// The customer's name and market.
struct BusinessPartner
{
    QString gcid;
    QString givenName;
    QString surname;
    QString homeMarket;

    static BusinessPartner fromJson(const QJsonObject &json);
    bool operator==(const BusinessPartner &) const = default;
};

// The customer's account address.
struct UserAccount
{
    QString mail;

    static UserAccount fromJson(const QJsonObject &json);
    bool operator==(const UserAccount &) const = default;
};

// What the identity service knows of the signed-in customer.
struct UserInfo
{
    BusinessPartner businessPartner;
    UserAccount userAccount;

    static UserInfo fromJson(const QJsonObject &json);
    bool operator==(const UserInfo &) const = default;
};
