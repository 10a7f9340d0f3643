#pragma once

#include "themes/mivra_colors.h"
#include "themes/mivra_design.h"
#include "themes/mivra_fonts.h"
#include "themes/mivra_icons.h"
#include "themes/mivra_images.h"

// The Brivo design system's collections: program-wide constants built on first use.
const MivraColors::Collection &brivoColorPalette();
const MivraIcons::Collection &brivoIconCollection();
const MivraFonts::Collection &brivoFontCollection();
const MivraImages::Collection &brivoImageCollection();
const MivraDesign::Collection &brivoDesignDetailCollection();
