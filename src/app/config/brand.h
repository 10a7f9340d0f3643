#pragma once

#include "config/legal_notice.h"
#include "themes/design_system.h"

#include <QList>
#include <QString>

// Everything that differs between the brands a build may be made for: one
// row per brand, read by every part of the program that names or draws one.
struct Brand
{
    QString key;              // the build's brand key
    QString displayName;      // the brand as the customer reads it
    QString companionService; // the brand's companion service, named in messages
    QString signInName;       // the "brand" the identity service's pages are asked for
    // The program's link scheme; also the name of its desktop entry and keychain service.
    QString urlScheme;
    LegalNotice legalNotice;
    DesignSystem designSystem;

    // Every brand, in the order the build option lists them.
    static const QList<Brand> &all();
    // The row of a key, compared exactly; throws UnknownBrandException for any other.
    static const Brand &forKey(const QString &key);
    // The brand this program was built for.
    static const Brand &current();
};
