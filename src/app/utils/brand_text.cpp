#include "utils/brand_text.h"

#include "config/brand_names.h"
#include "env/env.h"

namespace {

QString &screenBrandKey()
{
    static QString key;
    return key;
}

QString brandKey()
{
    return screenBrandKey().isEmpty() ? Env::brand() : screenBrandKey();
}

} // namespace

QString getBrandKey()
{
    return brandKey();
}

QString getBrand()
{
    return BrandNames::displayBrand(brandKey());
}

QString getBrandService()
{
    return BrandNames::companionService(brandKey());
}

LegalNotice getLegalNotice()
{
    return LegalNotice::forBrand(brandKey());
}

void setScreenBrandKey(const QString &brandKey)
{
    screenBrandKey() = brandKey;
}
