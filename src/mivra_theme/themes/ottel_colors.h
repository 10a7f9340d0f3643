/*
 * Binds MivraColors to the Ottel palette through its default constructor.
 */
#pragma once

#include "themes/ottel_collections.h"

class OttelColors : public MivraColors
{
public:
    OttelColors() : MivraColors(ottelColorPalette()) {}
};
