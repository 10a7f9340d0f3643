#pragma once

#include <QString>

// The names a brand's legal notice fills into its texts.
struct LegalNotice
{
    QString chairmanRepresenter;
    QString otherRepresenters;
    QString chairman;

    // The publisher's representatives of a brand; ORVO's for unknown keys.
    static LegalNotice forBrand(const QString &brandKey);
};
