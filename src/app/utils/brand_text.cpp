/*
 * Answers the getters from one process-wide brand pointer; while it is null, the build's brand
 * applies.
 */
#include "utils/brand_text.h"

namespace {

const Brand *&chosenBrand()
{
    static const Brand *brand = nullptr;
    return brand;
}

} // namespace

const Brand &screenBrand()
{
    return chosenBrand() ? *chosenBrand() : Brand::current();
}

void setScreenBrandKey(const QString &brandKey)
{
    // An unknown key throws before the assignment, so the brand chosen earlier stays.
    chosenBrand() = brandKey.isEmpty() ? nullptr : &Brand::forKey(brandKey);
}

QString getBrandKey()
{
    return screenBrand().key;
}

QString getBrand()
{
    return screenBrand().displayName;
}

QString getBrandService()
{
    return screenBrand().companionService;
}

LegalNotice getLegalNotice()
{
    return screenBrand().legalNotice;
}
