#pragma once

#include "exceptions/decoding_exception.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <functional>

// Reads the fields of one JSON object for a record: required fields must be
// present with the right type, optional ones may be absent or null. Every
// failure names the record and the key.
class JsonFields
{
public:
    JsonFields(const QJsonObject &object, QString recordName) : _object(object), _record(std::move(recordName)) {}

    QString text(const QString &key) const;
    QString optionalText(const QString &key) const;
    // Whole numbers up to 2^53 in size: beyond that a JSON number does not
    // carry every integer exactly.
    qint64 integer(const QString &key) const;
    qint64 nonNegativeInteger(const QString &key) const;
    bool boolean(const QString &key) const;
    QJsonObject object(const QString &key) const;
    QJsonArray array(const QString &key) const;

    template <class T>
    QList<T> list(const QString &key, const std::function<T(const QJsonObject &)> &decode) const
    {
        QList<T> items;
        const QJsonArray values = array(key);
        for (qsizetype i = 0; i < values.size(); ++i) {
            if (!values.at(i).isObject())
                fail(key + QStringLiteral("[%1]").arg(i), QStringLiteral("an object"));
            items << decode(values.at(i).toObject());
        }
        return items;
    }

    [[noreturn]] void fail(const QString &key, const QString &expected) const;
    // The key is there, with a value this record cannot take.
    [[noreturn]] void refuse(const QString &key, const QString &why) const;

    // For a whole document: the object, or a decoding failure.
    static QJsonObject objectOf(const QJsonValue &value, const QString &recordName);

private:
    QJsonValue required(const QString &key, const QString &expected) const;

    const QJsonObject &_object;
    QString _record;
};
