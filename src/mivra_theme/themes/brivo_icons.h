/*
 * Ties MivraIcons to the Brivo regular and light icons.
 */
#pragma once

#include "themes/brivo_collections.h"

class BrivoIcons : public MivraIcons
{
public:
    BrivoIcons() : MivraIcons(brivoIconCollection()) {}
};
