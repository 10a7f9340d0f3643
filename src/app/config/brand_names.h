#pragma once

#include <QString>

// Names shown to the customer for a brand key.
namespace BrandNames {

// "Halvik Moren" for "ZIREVAVOZUZ", otherwise the key itself.
QString displayBrand(const QString &brandKey);

// The brand's companion service; "My Orvo" for unknown keys.
QString companionService(const QString &brandKey);

// The program's custom URL scheme for a brand: "com." + lower-case key + ".mivra".
QString urlScheme(const QString &brandKey);

// The same for the brand this program was built for.
QString displayBrand();
QString companionService();

} // namespace BrandNames
