/*
 * Binds MivraIcons to the ZirevaVozuz icon collection, which is Brivo's.
 */
#pragma once

#include "themes/zireva_vozuz_collections.h"

class ZirevaVozuzIcons : public MivraIcons
{
public:
    ZirevaVozuzIcons() : MivraIcons(zirevaVozuzIconCollection()) {}
};
