/*
 * Binds MivraFonts to the ZirevaVozuz font collection, which is Brivo's.
 */
#pragma once

#include "themes/zireva_vozuz_collections.h"

class ZirevaVozuzFonts : public MivraFonts
{
public:
    ZirevaVozuzFonts() : MivraFonts(zirevaVozuzFontCollection()) {}
};
