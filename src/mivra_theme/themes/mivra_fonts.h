/*
 * Looks up typographies by id in a collection owned elsewhere; the named getters all go through
 * getDesignDetail().
 */
#pragma once

#include "themes/mivra_font_id.h"
#include "themes/mivra_typography.h"

#include <QHash>

// The four typographies of one design system.
class MivraFonts
{
public:
    using Collection = QHash<MivraFontId, MivraTypography>;

    explicit MivraFonts(const Collection &collection) : _collection(collection) {}
    virtual ~MivraFonts() = default;

    const Collection &collection() const { return _collection; }
    // An id absent from the collection yields a typography with an empty family at weight 400, not
    // an error.
    MivraTypography getDesignDetail(MivraFontId id) const { return _collection.value(id, MivraTypography({}, 400)); }

    MivraTypography thin() const { return getDesignDetail(MivraFontId::thin); }
    MivraTypography light() const { return getDesignDetail(MivraFontId::light); }
    MivraTypography regular() const { return getDesignDetail(MivraFontId::regular); }
    MivraTypography bold() const { return getDesignDetail(MivraFontId::bold); }

private:
    // Held by reference, not copied, so the collection must outlive this object; a temporary
    // passed to the constructor would dangle.
    const Collection &_collection;
};
