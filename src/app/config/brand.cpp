/*
 * Holds the table of brands and finds rows in it. For the running build the key comes from Env,
 * the table is searched in order, and the caller gets a reference to the shared row instead of a
 * copy. A key without a row ends in an exception rather than a default brand.
 */
#include "config/brand.h"

#include "env/env.h"
#include "exceptions/unknown_brand_exception.h"

const QList<Brand> &Brand::all()
{
    // Built on the first call and kept until the program ends, which lets the lookups return
    // references into it. The designated initializers have to follow the order in which the struct
    // declares its fields.
    static const QList<Brand> brands{
        {.key = QStringLiteral("ORVO"),
         .displayName = QStringLiteral("ORVO"),
         .companionService = QStringLiteral("My Orvo"),
         .signInName = QStringLiteral("orvo"),
         .urlScheme = QStringLiteral("com.orvo.mivra"),
         .legalNotice = {QStringLiteral("Dr. Helena Marek"), QStringLiteral("Jonas Albrecht, Mira Costa, Pavel Novák"),
                         QStringLiteral("Prof. Lukas Brenner")},
         .designSystem = DesignSystem::brivo},
        {.key = QStringLiteral("YEMO"),
         .displayName = QStringLiteral("YEMO"),
         .companionService = QStringLiteral("YEMO"),
         .signInName = QStringLiteral("yemo"),
         .urlScheme = QStringLiteral("com.yemo.mivra"),
         .legalNotice = {QStringLiteral("Sofia Lindqvist"), QStringLiteral("Arne Holm, Ines Duarte"),
                         QStringLiteral("Dr. Karl Weiss")},
         .designSystem = DesignSystem::ottel},
        {.key = QStringLiteral("ZIREVAVOZUZ"),
         .displayName = QStringLiteral("Halvik Moren"),
         .companionService = QStringLiteral("Halvik Moren"),
         .signInName = QStringLiteral("halvik"),
         .urlScheme = QStringLiteral("com.zirevavozuz.mivra"),
         .legalNotice = {QStringLiteral("Tomás Reyes"), QStringLiteral("Ayla Demir, Henrik Sørensen"),
                         QStringLiteral("Dr. Clara Vogt")},
         .designSystem = DesignSystem::halvikMoren},
    };
    return brands;
}

const Brand &Brand::forKey(const QString &key)
{
    // The comparison is case-sensitive: "orvo" does not find the row keyed "ORVO".
    for (const Brand &brand : all())
        if (brand.key == key)
            return brand;
    throw UnknownBrandException(QStringLiteral("No brand has the key \"%1\".").arg(key));
}

const Brand &Brand::current()
{
    // Throws as forKey does when the build's key has no row.
    return forKey(Env::brand());
}
