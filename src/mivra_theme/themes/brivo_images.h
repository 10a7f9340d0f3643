/*
 * Ties MivraImages to the Brivo image paths.
 */
#pragma once

#include "themes/brivo_collections.h"

class BrivoImages : public MivraImages
{
public:
    BrivoImages() : MivraImages(brivoImageCollection()) {}
};
