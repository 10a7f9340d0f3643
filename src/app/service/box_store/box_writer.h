#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>

class TypeAdapterTable;

// Appends values in the box store's encoding: one tag byte, then the value
// (integers big-endian, texts and bytes with a 32-bit length).
class BoxWriter
{
public:
    explicit BoxWriter(const TypeAdapterTable &adapters) : _adapters(adapters) {}

    void writeByte(quint8 value) { _bytes.append(char(value)); }
    void writeUint32(quint32 value);
    void writeInt64(qint64 value);
    void writeString(const QString &value);
    void writeBytes(const QByteArray &value);

    // Any value the store keeps: null, bool, integer, double, text, date-time,
    // bytes, or a record with a registered adapter.
    void writeValue(const QVariant &value);

    const QByteArray &bytes() const { return _bytes; }

private:
    const TypeAdapterTable &_adapters;
    QByteArray _bytes;
};
