/*
 * Looks up icon glyphs by id in a collection owned elsewhere, with accessors generated from the
 * icon table.
 */
#pragma once

#include "themes/mivra_icon.h"
#include "themes/mivra_icon_id.h"

#include <QHash>

// The icons of one design system, by id.
class MivraIcons
{
public:
    using Collection = QHash<MivraIconId, MivraIcon>;

    explicit MivraIcons(const Collection &collection) : _collection(collection) {}
    virtual ~MivraIcons() = default;

    const Collection &collection() const { return _collection; }
    // An id absent from the collection yields a default icon: code point 0 and no family.
    MivraIcon getDesignDetail(MivraIconId id) const { return _collection.value(id); }

// Each table row becomes two getters, so close gives close_regular() and close_light(); a new row
// needs no edit here.
#define MIVRA_ICON_ACCESSOR(name, brivo, ottel) \
    MivraIcon name##_regular() const \
    { \
        return getDesignDetail(MivraIconId::name##_regular); \
    } \
    MivraIcon name##_light() const \
    { \
        return getDesignDetail(MivraIconId::name##_light); \
    }
    MIVRA_ICON_TABLE(MIVRA_ICON_ACCESSOR)
#undef MIVRA_ICON_ACCESSOR

private:
    // A reference only: the collection must outlive this object.
    const Collection &_collection;
};
