#pragma once

#include "service/box_store/box_cipher.h"

#include <QMap>
#include <QString>
#include <QVariant>

#include <optional>

class TypeAdapterTable;

// One named key-value box: held in memory, written whole and atomically to
// its file on every change.
class Box
{
public:
    // Reads the file if there is one. Throws BoxAccessException when the file
    // cannot be read, BoxStoreException when its content is damaged.
    Box(QString name, QString path, const TypeAdapterTable &adapters, std::optional<BoxCipher> cipher);

    const QString &name() const { return _name; }
    const QString &path() const { return _path; }

    bool contains(const QString &key) const { return _entries.contains(key); }
    QVariant get(const QString &key) const { return _entries.value(key); }
    QStringList keys() const { return _entries.keys(); }

    void put(const QString &key, const QVariant &value);
    void remove(const QString &key);

    // The file's content for these entries, and back.
    static QByteArray encode(const QMap<QString, QVariant> &entries, const TypeAdapterTable &adapters,
                             const std::optional<BoxCipher> &cipher);
    static QMap<QString, QVariant> decode(const QByteArray &content, const TypeAdapterTable &adapters,
                                          const std::optional<BoxCipher> &cipher);

private:
    QString _name;
    QString _path;
    const TypeAdapterTable &_adapters;
    std::optional<BoxCipher> _cipher;
    QMap<QString, QVariant> _entries;
};
