#pragma once

#include "themes/mivra_colors.h"
#include "themes/mivra_design.h"
#include "themes/mivra_fonts.h"
#include "themes/mivra_icons.h"
#include "themes/mivra_images.h"

// The ZirevaVozuz design system's collections: program-wide constants built on first use.
const MivraColors::Collection &zirevaVozuzColorPalette();
const MivraIcons::Collection &zirevaVozuzIconCollection();
const MivraFonts::Collection &zirevaVozuzFontCollection();
const MivraImages::Collection &zirevaVozuzImageCollection();
const MivraDesign::Collection &zirevaVozuzDesignDetailCollection();
