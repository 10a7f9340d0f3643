/*
 * Binds MivraDesign to the ZirevaVozuz measures through its default constructor.
 */
#pragma once

#include "themes/zireva_vozuz_collections.h"

class ZirevaVozuzDesign : public MivraDesign
{
public:
    ZirevaVozuzDesign() : MivraDesign(zirevaVozuzDesignDetailCollection()) {}
};
