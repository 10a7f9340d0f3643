/*
 * Reads a design system's measures and base theme from one collection of variants. The named
 * accessors pick the id and unwrap the expected type, so callers need not handle the variant
 * themselves.
 */
#pragma once

#include "themes/mivra_base_theme.h"
#include "themes/mivra_design_detail_id.h"

#include <QHash>

#include <variant>

// The measures of one design system, and its base theme.
class MivraDesign
{
public:
    using Value = std::variant<double, MivraBaseTheme>;
    using Collection = QHash<MivraDesignDetailId, Value>;

    explicit MivraDesign(const Collection &collection) : _collection(collection) {}
    virtual ~MivraDesign() = default;

    const Collection &collection() const { return _collection; }
    // A missing id gives a default Value, which is the double 0.0. A missing measure therefore
    // reads as 0, while a missing themeData makes themeData() throw std::bad_variant_access.
    Value getDesignDetail(MivraDesignDetailId id) const { return _collection.value(id); }

    MivraBaseTheme themeData() const
    {
        return std::get<MivraBaseTheme>(getDesignDetail(MivraDesignDetailId::themeData));
    }
    double mivraCardCorner() const { return number(MivraDesignDetailId::mivraCardCorners); }
    double buttonBoxShape() const { return number(MivraDesignDetailId::buttonBoxShape); }
    double checkIconSize() const { return number(MivraDesignDetailId::checkIconSize); }
    double logoIconWitdth() const { return number(MivraDesignDetailId::logoIconWitdth); }
    double logoIconHeight() const { return number(MivraDesignDetailId::logoIconHeight); }
    // The keyboard focus ring's line, drawn one gap of the same width outside the control.
    double focusRingWidth() const { return number(MivraDesignDetailId::focusRingWidth); }
    double stepperLabelAlignments() const { return number(MivraDesignDetailId::stepperLabelAlignments); }

private:
    // Throws std::bad_variant_access if the entry holds a base theme instead of a double.
    double number(MivraDesignDetailId id) const { return std::get<double>(getDesignDetail(id)); }

    // Not a copy: the collection has to live longer than the design, as a function's static table
    // does.
    const Collection &_collection;
};
