/*
 * Encodes values for a box into one growing buffer. writeValue chooses a tag from the variant's
 * type and passes the payload to the smaller methods, which a record's adapter can call too,
 * through the writer it receives. No padding separates values, so they must be read back in
 * exactly the order written.
 */
#include "service/box_store/box_writer.h"

#include "exceptions/box_store_exception.h"
#include "service/box_store/box_value_tag.h"
#include "service/box_store/type_adapter_table.h"

#include <QtEndian>

#include <cstring>

void BoxWriter::writeUint32(quint32 value)
{
    char buffer[4];
    qToBigEndian(value, buffer);
    _bytes.append(buffer, 4);
}

void BoxWriter::writeInt64(qint64 value)
{
    char buffer[8];
    qToBigEndian(value, buffer);
    _bytes.append(buffer, 8);
}

void BoxWriter::writeBytes(const QByteArray &value)
{
    writeUint32(quint32(value.size()));
    _bytes.append(value);
}

void BoxWriter::writeString(const QString &value)
{
    // The length counts UTF-8 bytes, not characters: "é" gives length 2, then C3 A9.
    writeBytes(value.toUtf8());
}

void BoxWriter::writeValue(const QVariant &value)
{
    auto tag = [this](BoxValueTag t) { writeByte(quint8(t)); };
    if (!value.isValid() || value.isNull()) {
        tag(BoxValueTag::null);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
        tag(BoxValueTag::boolean);
        writeByte(value.toBool() ? 1 : 0);
        return;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Long:
        tag(BoxValueTag::integer);
        writeInt64(value.toLongLong());
        return;
    case QMetaType::Double: {
        tag(BoxValueTag::floating);
        const double d = value.toDouble();
        qint64 bits;
        // Copies the bit pattern unchanged, so 1.0 is stored as 3F F0 and six zero bytes.
        std::memcpy(&bits, &d, sizeof bits);
        writeInt64(bits);
        return;
    }
    case QMetaType::QString:
        tag(BoxValueTag::text);
        writeString(value.toString());
        return;
    case QMetaType::QDateTime: {
        const QDateTime t = value.toDateTime();
        tag(BoxValueTag::dateTime);
        writeInt64(t.toMSecsSinceEpoch());
        writeByte(t.timeSpec() == Qt::UTC ? 1 : 0);
        return;
    }
    case QMetaType::QByteArray:
        tag(BoxValueTag::bytes);
        writeBytes(value.toByteArray());
        return;
    default: break;
    }
    // Other types need an adapter. The lookup comes before the tag, so an unknown type throws
    // without leaving a stray tag behind.
    const TypeAdapter *adapter = _adapters.byType(value.metaType());
    if (!adapter)
        throw BoxStoreException(
            QStringLiteral("No adapter registered for type %1.").arg(QString::fromLatin1(value.metaType().name())));
    tag(BoxValueTag::record);
    writeByte(adapter->typeId());
    adapter->write(*this, value);
}
