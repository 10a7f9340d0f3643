/*
 * Formats records, lists and key-value maps as text for logs, each by collecting its parts and
 * joining them with ", ". Values go in as given, so the caller must replace secrets beforehand.
 */
#pragma once

#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// "TypeName(field: value, …)", the text form of records in logs.
inline QString textForm(const QString &typeName, const QList<QPair<QString, QString>> &fields)
{
    // Type "Box" with the fields w = 2 and h = 3 gives "Box(w: 2, h: 3)".
    QStringList parts;
    for (const auto &[name, value] : fields)
        parts << name + QStringLiteral(": ") + value;
    return typeName + QLatin1Char('(') + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// The item type needs a toString method. An empty list gives "[]".
template <class T>
QString textFormOfList(const QList<T> &items)
{
    QStringList parts;
    for (const auto &item : items)
        parts << item.toString();
    return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

// "{key: value, …}", a record's key-value map in logs.
inline QString mapTextForm(const QList<QPair<QString, QString>> &fields)
{
    QStringList parts;
    for (const auto &[name, value] : fields)
        parts << name + QStringLiteral(": ") + value;
    return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
}
