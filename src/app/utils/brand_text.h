#pragma once

#include "config/legal_notice.h"

#include <QString>

// The build's brand as the customer reads it ("Halvik Moren" for ZIREVAVOZUZ).
QString getBrand();
// The brand's companion service ("My Orvo" for ORVO).
QString getBrandService();

// The names of the brand's legal notice.
LegalNotice getLegalNotice();
// The build's brand key itself ("ZIREVAVOZUZ").
QString getBrandKey();

// The brand key the screens name: the build's, unless start-up (or a
// preview of another brand) sets another.
void setScreenBrandKey(const QString &brandKey);
