/*
 * Looks up colours by id in a collection it does not own, with one accessor generated per table
 * row.
 */
#pragma once

#include "themes/mivra_color_id.h"

#include <QColor>
#include <QHash>

// The colours of one design system, by id.
class MivraColors
{
public:
    using Collection = QHash<MivraColorId, QRgb>;

    explicit MivraColors(const Collection &collection) : _collection(collection) {}
    virtual ~MivraColors() = default;

    const Collection &collection() const { return _collection; }
    // An id missing from the collection gives 0, which color() turns into fully transparent black.
    QRgb getDesignDetail(MivraColorId id) const { return _collection.value(id); }
    QColor color(MivraColorId id) const { return QColor::fromRgba(getDesignDetail(id)); }

#define MIVRA_COLOR_ACCESSOR(id, accessor, brivo, ottel, halvik) \
    QColor accessor() const \
    { \
        return color(MivraColorId::id); \
    }
    MIVRA_COLOR_TABLE(MIVRA_COLOR_ACCESSOR)
#undef MIVRA_COLOR_ACCESSOR

private:
    // Held by reference, so the collection must outlive this object; a temporary would dangle.
    const Collection &_collection;
};
