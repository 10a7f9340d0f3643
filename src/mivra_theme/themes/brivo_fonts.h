/*
 * Ties MivraFonts to the four Brivo typefaces.
 */
#pragma once

#include "themes/brivo_collections.h"

class BrivoFonts : public MivraFonts
{
public:
    BrivoFonts() : MivraFonts(brivoFontCollection()) {}
};
