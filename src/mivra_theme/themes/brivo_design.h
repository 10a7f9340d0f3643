/*
 * Ties MivraDesign to the Brivo measures and base theme.
 */
#pragma once

#include "themes/brivo_collections.h"

class BrivoDesign : public MivraDesign
{
public:
    BrivoDesign() : MivraDesign(brivoDesignDetailCollection()) {}
};
