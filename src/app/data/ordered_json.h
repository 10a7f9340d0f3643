#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>

// Compact JSON text with the keys in the order they are added (QJsonObject
// would sort them).
class OrderedJson
{
public:
    OrderedJson &add(const QString &key, const QJsonValue &value);
    OrderedJson &addRaw(const QString &key, const QByteArray &json);
    QByteArray text() const;

    static QByteArray scalar(const QJsonValue &value);
    static QByteArray array(const QList<QByteArray> &items);

private:
    QList<QPair<QString, QByteArray>> _fields;
};
