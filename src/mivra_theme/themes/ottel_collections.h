#pragma once

#include "themes/mivra_colors.h"
#include "themes/mivra_design.h"
#include "themes/mivra_fonts.h"
#include "themes/mivra_icons.h"
#include "themes/mivra_images.h"

// The Ottel design system's collections: program-wide constants built on first use.
const MivraColors::Collection &ottelColorPalette();
const MivraIcons::Collection &ottelIconCollection();
const MivraFonts::Collection &ottelFontCollection();
const MivraImages::Collection &ottelImageCollection();
const MivraDesign::Collection &ottelDesignDetailCollection();
