/*
 * Builds one JSON object as bytes: add encodes its value with scalar and passes it to addRaw, and
 * text joins the stored pairs in the order they came.
 */
#include "data/ordered_json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

QByteArray OrderedJson::scalar(const QJsonValue &value)
{
    if (value.isObject())
        return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    if (value.isArray())
        return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    // QJsonDocument takes only an object or an array as its root, so a bare value is wrapped in an
    // array and the brackets are cut off: ["a"] gives "a".
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}

QByteArray OrderedJson::array(const QList<QByteArray> &items)
{
    return '[' + items.toList().join(',') + ']';
}

OrderedJson &OrderedJson::add(const QString &key, const QJsonValue &value)
{
    return addRaw(key, scalar(value));
}

OrderedJson &OrderedJson::addRaw(const QString &key, const QByteArray &json)
{
    _fields.append({key, json});
    return *this;
}

QByteArray OrderedJson::text() const
{
    QByteArray out = "{";
    for (qsizetype i = 0; i < _fields.size(); ++i) {
        if (i > 0)
            out += ',';
        out += scalar(_fields[i].first) + ':' + _fields[i].second;
    }
    return out + '}';
}
