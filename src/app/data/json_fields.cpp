#include "data/json_fields.h"

void JsonFields::fail(const QString &key, const QString &expected) const
{
    throw DecodingException(QStringLiteral("Cannot decode %1: key \"%2\" is missing or not %3.")
                                .arg(_record, key, expected));
}

QJsonValue JsonFields::required(const QString &key, const QString &expected) const
{
    const auto it = _object.constFind(key);
    if (it == _object.constEnd())
        fail(key, expected);
    return *it;
}

QString JsonFields::text(const QString &key) const
{
    const QJsonValue value = required(key, QStringLiteral("a text"));
    if (!value.isString())
        fail(key, QStringLiteral("a text"));
    return value.toString();
}

QString JsonFields::optionalText(const QString &key) const
{
    const QJsonValue value = _object.value(key);
    if (value.isUndefined() || value.isNull())
        return {};
    if (!value.isString())
        fail(key, QStringLiteral("a text"));
    return value.toString();
}

qint64 JsonFields::integer(const QString &key) const
{
    const QJsonValue value = required(key, QStringLiteral("an integer"));
    const double number = value.toDouble();
    if (!value.isDouble() || number != double(qint64(number)))
        fail(key, QStringLiteral("an integer"));
    return value.toInteger();
}

bool JsonFields::boolean(const QString &key) const
{
    const QJsonValue value = required(key, QStringLiteral("a boolean"));
    if (!value.isBool())
        fail(key, QStringLiteral("a boolean"));
    return value.toBool();
}

QJsonObject JsonFields::object(const QString &key) const
{
    const QJsonValue value = required(key, QStringLiteral("an object"));
    if (!value.isObject())
        fail(key, QStringLiteral("an object"));
    return value.toObject();
}

QJsonArray JsonFields::array(const QString &key) const
{
    const QJsonValue value = required(key, QStringLiteral("an array"));
    if (!value.isArray())
        fail(key, QStringLiteral("an array"));
    return value.toArray();
}

QJsonObject JsonFields::objectOf(const QJsonValue &value, const QString &recordName)
{
    if (!value.isObject())
        throw DecodingException(QStringLiteral("Cannot decode %1: not a JSON object.").arg(recordName));
    return value.toObject();
}
