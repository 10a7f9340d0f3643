/*
 * Ties MivraColors to the Brivo palette, adding no state of its own.
 */
#pragma once

#include "themes/brivo_collections.h"

class BrivoColors : public MivraColors
{
public:
    BrivoColors() : MivraColors(brivoColorPalette()) {}
};
