/*
 * Binds MivraImages to the Ottel pictures, whose static storage outlives the reference kept.
 */
#pragma once

#include "themes/ottel_collections.h"

class OttelImages : public MivraImages
{
public:
    OttelImages() : MivraImages(ottelImageCollection()) {}
};
