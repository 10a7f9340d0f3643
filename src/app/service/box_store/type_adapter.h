#pragma once

#include <QMetaType>
#include <QVariant>

class BoxReader;
class BoxWriter;

// Writes and reads one record type; registered with the store under a type id.
class TypeAdapter
{
public:
    virtual ~TypeAdapter() = default;
    virtual quint8 typeId() const = 0;
    virtual QMetaType metaType() const = 0;
    virtual void write(BoxWriter &writer, const QVariant &value) const = 0;
    virtual QVariant read(BoxReader &reader) const = 0;
};
