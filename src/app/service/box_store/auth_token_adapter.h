#pragma once

#include "service/box_store/type_adapter.h"

// AuthToken in a box: the field count (3), then per field its index and value:
// 0 gcid (text), 1 accessToken (text), 2 expiresIn (integer).
class AuthTokenAdapter : public TypeAdapter
{
public:
    static constexpr quint8 kTypeId = 0;

    quint8 typeId() const override { return kTypeId; }
    QMetaType metaType() const override;
    void write(BoxWriter &writer, const QVariant &value) const override;
    QVariant read(BoxReader &reader) const override;
};
