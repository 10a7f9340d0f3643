#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

class TypeAdapterTable;

// Reads what BoxWriter wrote; reading past the end throws
// BoxStoreException("Not enough bytes available.").
class BoxReader
{
public:
    BoxReader(const QByteArray &bytes, const TypeAdapterTable &adapters) : _bytes(bytes), _adapters(adapters) {}

    quint8 readByte();
    quint32 readUint32();
    qint64 readInt64();
    QString readString();
    QByteArray readBytes();
    QVariant readValue();

    qsizetype remaining() const { return _bytes.size() - _offset; }

private:
    const char *take(qsizetype count);

    const QByteArray &_bytes;
    const TypeAdapterTable &_adapters;
    qsizetype _offset = 0;
};
