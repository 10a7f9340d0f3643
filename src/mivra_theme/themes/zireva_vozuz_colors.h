/*
 * Binds MivraColors to the halvik palette through its default constructor.
 */
#pragma once

#include "themes/zireva_vozuz_collections.h"

class ZirevaVozuzColors : public MivraColors
{
public:
    ZirevaVozuzColors() : MivraColors(zirevaVozuzColorPalette()) {}
};
