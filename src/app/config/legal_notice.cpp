/*
 * Picks a legal notice's three names by brand key, listed in the order of the struct's fields.
 */
#include "config/legal_notice.h"

LegalNotice LegalNotice::forBrand(const QString &brandKey)
{
    if (brandKey == QLatin1String("YEMO"))
        return {QStringLiteral("Sofia Lindqvist"), QStringLiteral("Arne Holm, Ines Duarte"),
                QStringLiteral("Dr. Karl Weiss")};
    if (brandKey == QLatin1String("ZIREVAVOZUZ"))
        return {QStringLiteral("Tomás Reyes"), QStringLiteral("Ayla Demir, Henrik Sørensen"),
                QStringLiteral("Dr. Clara Vogt")};
    // Serves "ORVO" and also an unknown or empty key, so this lookup has no failure case.
    return {QStringLiteral("Dr. Helena Marek"), QStringLiteral("Jonas Albrecht, Mira Costa, Pavel Novák"),
            QStringLiteral("Prof. Lukas Brenner")};
}
