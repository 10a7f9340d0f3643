#pragma once

#include <QString>

// The names a brand's legal notice fills into its texts.
struct LegalNotice
{
    QString chairmanRepresenter;
    QString otherRepresenters;
    QString chairman;
};
