/*
 * Binds MivraIcons to the Ottel icons, whose static storage outlives the reference kept.
 */
#pragma once

#include "themes/ottel_collections.h"

class OttelIcons : public MivraIcons
{
public:
    OttelIcons() : MivraIcons(ottelIconCollection()) {}
};
