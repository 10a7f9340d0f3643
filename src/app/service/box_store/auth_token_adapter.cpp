/*
 * Stores an AuthToken as numbered fields and rebuilds it from them. Because each field carries its
 * index, read accepts them in any order and skips those it does not know.
 */
#include "service/box_store/auth_token_adapter.h"

#include "data/auth_token.h"
#include "service/box_store/box_reader.h"
#include "service/box_store/box_writer.h"

QMetaType AuthTokenAdapter::metaType() const
{
    return QMetaType::fromType<AuthToken>();
}

void AuthTokenAdapter::write(BoxWriter &writer, const QVariant &value) const
{
    const auto token = value.value<AuthToken>();
    // Must equal the number of index and value pairs below, since read loops exactly that often.
    writer.writeByte(3);
    writer.writeByte(0);
    writer.writeValue(token.gcid());
    writer.writeByte(1);
    writer.writeValue(token.accessToken());
    writer.writeByte(2);
    writer.writeValue(token.expiresIn());
}

QVariant AuthTokenAdapter::read(BoxReader &reader) const
{
    const int count = reader.readByte();
    QString gcid, accessToken;
    qint64 expiresIn = 0;
    for (int i = 0; i < count; ++i) {
        const quint8 index = reader.readByte();
        // Read before the index is judged, so that even an unknown field is consumed and the next
        // index is found.
        const QVariant value = reader.readValue();
        switch (index) {
        case 0: gcid = value.toString(); break;
        case 1: accessToken = value.toString(); break;
        case 2: expiresIn = value.toLongLong(); break;
        default: break; // a field of a later version
        }
    }
    // Fields that did not occur keep their defaults: empty text or 0.
    return QVariant::fromValue(AuthToken(gcid, accessToken, expiresIn));
}
