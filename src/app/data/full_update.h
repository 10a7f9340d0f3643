/*
 * Defines a value record whose fields are set at construction and then only read through
 * accessors; it can be decoded from JSON, encoded again and compared field by field.
 */
#pragma once

#include <QJsonObject>
#include <QString>

// One file of an update package.
class FullUpdate
{
public:
    FullUpdate() = default;
    FullUpdate(QString name, QString fileName, QString url, qint64 contentLength, QString checksum, bool newer);

    // Throws DecodingException when a field is missing, mistyped or a negative length.
    static FullUpdate fromJson(const QJsonObject &json);
    QByteArray toJson() const;
    QString toString() const;

    const QString &name() const { return _name; }
    const QString &fileName() const { return _fileName; }
    const QString &url() const { return _url; }
    qint64 contentLength() const { return _contentLength; }
    const QString &checksum() const { return _checksum; }
    bool newer() const { return _newer; }

    // Every field counts, so a different URL alone makes two records unequal.
    bool operator==(const FullUpdate &) const = default;

private:
    QString _name;
    QString _fileName;
    QString _url;
    qint64 _contentLength = 0;
    QString _checksum;
    bool _newer = false;
};
