/*
 * Checks and extracts typed fields from a JSON object, throwing DecodingException at the first
 * field that does not fit. Most readers go through required for presence and then test the type,
 * because Qt's conversions would otherwise turn a wrong type into a default value. The object is
 * held by reference, so it must outlive the reader.
 */
#include "data/json_fields.h"

#include <QVariant>

#include <cmath>

void JsonFields::fail(const QString &key, const QString &expected) const
{
    throw DecodingException(
        QStringLiteral("Cannot decode %1: key \"%2\" is missing or not %3.").arg(_record, key, expected));
}

void JsonFields::refuse(const QString &key, const QString &why) const
{
    throw DecodingException(QStringLiteral("Cannot decode %1: key \"%2\" %3.").arg(_record, key, why));
}

QJsonValue JsonFields::required(const QString &key, const QString &expected) const
{
    // An explicit null counts as present here; the caller's type test then rejects it.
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
    // Absent and null both become an empty text, which the caller cannot tell from a stored empty
    // one. Another type, such as a number, still fails.
    if (value.isUndefined() || value.isNull())
        return {};
    if (!value.isString())
        fail(key, QStringLiteral("a text"));
    return value.toString();
}

qint64 JsonFields::integer(const QString &key) const
{
    constexpr qint64 largestExact = qint64(1) << 53;
    const QJsonValue value = required(key, QStringLiteral("an integer"));
    if (!value.isDouble())
        fail(key, QStringLiteral("an integer"));
    qint64 result = 0;
    const QVariant number = value.toVariant();
    // Qt keeps whole numbers as 64-bit integers where it can; taking that path avoids rounding
    // through a double, which would turn 2^53 + 1 into 2^53 and let it pass the limit.
    if (number.typeId() == QMetaType::LongLong) {
        result = number.toLongLong(); // exact as written
    } else {
        // Checked before any conversion: a double outside qint64 does not convert.
        const double real = value.toDouble();
        // A fraction such as 1.5 differs from its truncated value and fails as no integer.
        if (!std::isfinite(real) || real != std::trunc(real))
            fail(key, QStringLiteral("an integer"));
        // This must come before the cast: 1e300 is a whole number, but converting it to qint64
        // would be undefined behaviour.
        if (std::abs(real) > double(largestExact))
            refuse(key, QStringLiteral("is beyond 2^53, which a JSON number does not carry exactly"));
        result = qint64(real);
    }
    // Catches large values from the integer path; 9007199254740992 is accepted, 9007199254740993
    // is refused.
    if (result > largestExact || result < -largestExact)
        refuse(key, QStringLiteral("is beyond 2^53, which a JSON number does not carry exactly"));
    return result;
}

qint64 JsonFields::nonNegativeInteger(const QString &key) const
{
    const qint64 result = integer(key);
    if (result < 0)
        refuse(key, QStringLiteral("is negative (%1)").arg(result));
    return result;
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
    // Lets a caller check a document's root before building a reader on it.
    if (!value.isObject())
        throw DecodingException(QStringLiteral("Cannot decode %1: not a JSON object.").arg(recordName));
    return value.toObject();
}
