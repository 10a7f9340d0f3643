#include "utils/brand_text.h"

#include "config/brand_names.h"

QString getBrand()
{
    return BrandNames::displayBrand();
}

QString getBrandService()
{
    return BrandNames::companionService();
}
