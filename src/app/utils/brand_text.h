#pragma once

#include "config/brand.h"

#include <QString>

// The brand the screens name: the build's, unless start-up (or a preview of
// another brand) sets another.
const Brand &screenBrand();
// Throws UnknownBrandException for a key the brand table lacks; an empty key
// goes back to the build's brand.
void setScreenBrandKey(const QString &brandKey);

// Its name as the customer reads it.
QString getBrand();
// Its companion service.
QString getBrandService();
// The names of its legal notice.
LegalNotice getLegalNotice();
// Its key itself.
QString getBrandKey();
