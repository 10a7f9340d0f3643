/*
 * Decodes the box format from a byte array, moving one offset forward. The reads all go through
 * take, which checks the bounds, and readValue picks the decoding by a leading tag. Records are
 * handed to their registered adapter, which reads its fields from this same reader.
 */
#include "service/box_store/box_reader.h"

#include "exceptions/box_store_exception.h"
#include "service/box_store/box_value_tag.h"
#include "service/box_store/type_adapter_table.h"

#include <QDateTime>
#include <QtEndian>

#include <cstring>

// Checks before moving, so a failed read leaves the offset unchanged. The pointer leads into the
// caller's bytes and is valid only while they are.
const char *BoxReader::take(qsizetype count)
{
    if (count < 0 || remaining() < count)
        throw BoxStoreException(QStringLiteral("Not enough bytes available."));
    const char *data = _bytes.constData() + _offset;
    _offset += count;
    return data;
}

quint8 BoxReader::readByte()
{
    return quint8(*take(1));
}

quint32 BoxReader::readUint32()
{
    // Integers are stored with the high byte first: 00 00 01 00 reads as 256.
    return qFromBigEndian<quint32>(take(4));
}

qint64 BoxReader::readInt64()
{
    return qFromBigEndian<qint64>(take(8));
}

QByteArray BoxReader::readBytes()
{
    const quint32 length = readUint32();
    // Where qsizetype has 32 bits, a huge length turns negative, which take rejects.
    const char *data = take(qsizetype(length));
    return QByteArray(data, qsizetype(length));
}

QString BoxReader::readString()
{
    return QString::fromUtf8(readBytes());
}

QVariant BoxReader::readValue()
{
    const auto tag = BoxValueTag(readByte());
    switch (tag) {
    case BoxValueTag::null: return {};
    case BoxValueTag::boolean: return readByte() != 0;
    case BoxValueTag::integer: return readInt64();
    case BoxValueTag::floating: {
        const qint64 bits = readInt64();
        double d;
        // Copies the bit pattern instead of converting the number: 0x3FF0000000000000 becomes 1.0.
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }
    case BoxValueTag::text: return readString();
    case BoxValueTag::dateTime: {
        const qint64 ms = readInt64();
        const bool utc = readByte() != 0;
        const QDateTime t = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
        // Both forms are the same instant; the flag only selects UTC or local time.
        return utc ? t : t.toLocalTime();
    }
    case BoxValueTag::bytes: return readBytes();
    case BoxValueTag::record: {
        const quint8 typeId = readByte();
        const TypeAdapter *adapter = _adapters.byId(typeId);
        if (!adapter)
            throw BoxStoreException(QStringLiteral("No adapter registered for type id %1.").arg(typeId));
        return adapter->read(*this);
    }
    }
    // Reached only for a tag without a case, as each case returns or throws.
    throw BoxStoreException(QStringLiteral("Unknown value tag %1.").arg(quint8(tag)));
}
