/*
 * Binds MivraDesign to the Ottel measures through its default constructor.
 */
#pragma once

#include "themes/ottel_collections.h"

class OttelDesign : public MivraDesign
{
public:
    OttelDesign() : MivraDesign(ottelDesignDetailCollection()) {}
};
