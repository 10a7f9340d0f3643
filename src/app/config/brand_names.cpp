/*
 * Derives a brand's customer-facing names and link scheme from its key by fixed rules; the
 * overloads without a parameter pass in the build's own key.
 */
#include "config/brand_names.h"

#include "env/env.h"

namespace BrandNames {

QString displayBrand(const QString &brandKey)
{
    return brandKey == QLatin1String("ZIREVAVOZUZ") ? QStringLiteral("Halvik Moren") : brandKey;
}

QString companionService(const QString &brandKey)
{
    if (brandKey == QLatin1String("YEMO"))
        return QStringLiteral("YEMO");
    if (brandKey == QLatin1String("ZIREVAVOZUZ"))
        return QStringLiteral("Halvik Moren");
    return QStringLiteral("My Orvo");
}

QString displayBrand()
{
    return displayBrand(Env::brand());
}
QString companionService()
{
    return companionService(Env::brand());
}

QString urlScheme(const QString &brandKey)
{
    // "YEMO" gives "com.yemo.mivra". The key is not checked, so an unknown one yields a scheme
    // too.
    return QStringLiteral("com.") + brandKey.toLower() + QStringLiteral(".mivra");
}

} // namespace BrandNames
