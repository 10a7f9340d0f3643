/*
 * Binds MivraImages to the ZirevaVozuz pictures, whose static storage outlives the reference kept.
 */
#pragma once

#include "themes/zireva_vozuz_collections.h"

class ZirevaVozuzImages : public MivraImages
{
public:
    ZirevaVozuzImages() : MivraImages(zirevaVozuzImageCollection()) {}
};
