/*
 * Supplies the data for the Halvik Moren design system. Colours come from the shared table's
 * halvik column, pictures and measures are its own, and icons and fonts are passed through from
 * Brivo.
 */
#include "themes/zireva_vozuz_collections.h"

#include "themes/brivo_collections.h"

// The macro drops the brivo and ottel columns of each row and pairs the id with the halvik one.
const MivraColors::Collection &zirevaVozuzColorPalette()
{
    static const MivraColors::Collection palette{
#define MIVRA_HALVIK_COLOR(id, accessor, brivo, ottel, halvik) {MivraColorId::id, halvik},
        MIVRA_COLOR_TABLE(MIVRA_HALVIK_COLOR)
#undef MIVRA_HALVIK_COLOR
    };
    return palette;
}

// Halvik Moren draws with the Brivo icons and typefaces.
const MivraIcons::Collection &zirevaVozuzIconCollection()
{
    return brivoIconCollection();
}

const MivraFonts::Collection &zirevaVozuzFontCollection()
{
    // This is the very collection Brivo uses, not a copy, so a change to the Brivo fonts shows
    // here too.
    return brivoFontCollection();
}

const MivraImages::Collection &zirevaVozuzImageCollection()
{
    static const MivraImages::Collection images{
        {MivraImageId::brandLogo, QStringLiteral("images/halvik-logo.svg")},
        {MivraImageId::welcomePageVehicle, QStringLiteral("assets/images/welcome_page_car_halvik.png")},
        {MivraImageId::vehiclePlaceHolder, QStringLiteral("assets/images/vehicle_placeholder_halvik.png")},
        {MivraImageId::loadingSpinner, QStringLiteral("images/ZirevaVozuzLoading.gif")},
    };
    return images;
}

const MivraDesign::Collection &zirevaVozuzDesignDetailCollection()
{
    // Although the base theme is Brivo's, the measures are set separately: card corners are 0.0
    // here against 8.0 in Ottel.
    static const MivraDesign::Collection design{
        {MivraDesignDetailId::mivraCardCorners, 0.0},
        {MivraDesignDetailId::buttonBoxShape, 3.0},
        {MivraDesignDetailId::themeData, MivraBaseTheme::brivo()},
        {MivraDesignDetailId::stepperLabelAlignments, 0.0},
        {MivraDesignDetailId::checkIconSize, 20.0},
        {MivraDesignDetailId::logoIconWitdth, 45.36},
        {MivraDesignDetailId::logoIconHeight, 37.32},
        {MivraDesignDetailId::focusRingWidth, 2.0},
    };
    return design;
}
