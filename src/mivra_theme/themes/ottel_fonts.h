/*
 * Binds MivraFonts to the Ottel typographies, whose static storage outlives the reference kept.
 */
#pragma once

#include "themes/ottel_collections.h"

class OttelFonts : public MivraFonts
{
public:
    OttelFonts() : MivraFonts(ottelFontCollection()) {}
};
