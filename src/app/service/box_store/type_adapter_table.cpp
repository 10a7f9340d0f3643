/*
 * Keeps two indexes over the same adapters; both lookups return null for an unknown key.
 */
#include "service/box_store/type_adapter_table.h"

void TypeAdapterTable::add(std::shared_ptr<TypeAdapter> adapter)
{
    // Drops the replaced adapter's type first: done after the insert, re-registering the same type
    // would erase the new entry.
    if (auto old = _byId.value(adapter->typeId()))
        _byType.remove(old->metaType().id());
    _byType.insert(adapter->metaType().id(), adapter);
    _byId.insert(adapter->typeId(), std::move(adapter));
}

const TypeAdapter *TypeAdapterTable::byId(quint8 typeId) const
{
    return _byId.value(typeId).get();
}

const TypeAdapter *TypeAdapterTable::byType(QMetaType type) const
{
    return _byType.value(type.id()).get();
}
