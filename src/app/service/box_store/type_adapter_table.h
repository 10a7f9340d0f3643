#pragma once

#include "service/box_store/type_adapter.h"

#include <QHash>

#include <memory>

// The record adapters known to a store, by type id and by C++ type.
class TypeAdapterTable
{
public:
    void add(std::shared_ptr<TypeAdapter> adapter);
    const TypeAdapter *byId(quint8 typeId) const;
    const TypeAdapter *byType(QMetaType type) const;

private:
    QHash<quint8, std::shared_ptr<TypeAdapter>> _byId;
    QHash<int, std::shared_ptr<TypeAdapter>> _byType;
};
