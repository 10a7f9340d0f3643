/*
 * Builds the tables that the Brivo theme classes read. Colours and icons are expanded from shared
 * macro tables, taking the Brivo column of each row; fonts, images and measures are written out
 * here. Each function keeps its table in a local static, so it is built once, on the first call,
 * and the returned reference stays valid until the program ends.
 */
#include "themes/brivo_collections.h"

const MivraColors::Collection &brivoColorPalette()
{
    static const MivraColors::Collection palette{
#define MIVRA_BRIVO_COLOR(id, accessor, brivo, ottel, halvik) {MivraColorId::id, brivo},
        MIVRA_COLOR_TABLE(MIVRA_BRIVO_COLOR)
#undef MIVRA_BRIVO_COLOR
    };
    return palette;
}

const MivraIcons::Collection &brivoIconCollection()
{
    // Each table row makes two entries with the same glyph text, one per font: a row named
    // checkmark yields checkmark_regular and checkmark_light.
    static const MivraIcons::Collection icons{
#define MIVRA_BRIVO_ICON(name, brivo, ottel) \
    {MivraIconId::name##_regular, MivraIcon{brivo, QStringLiteral("BrivoIconsRegular")}}, \
        {MivraIconId::name##_light, MivraIcon{brivo, QStringLiteral("BrivoIconsLight")}},
        MIVRA_ICON_TABLE(MIVRA_BRIVO_ICON)
#undef MIVRA_BRIVO_ICON
    };
    return icons;
}

const MivraFonts::Collection &brivoFontCollection()
{
    // All four entries pass 300; what differs is the font family.
    static const MivraFonts::Collection fonts{
        {MivraFontId::thin, MivraTypography(QStringLiteral("BrivoThin"), 300)},
        {MivraFontId::light, MivraTypography(QStringLiteral("BrivoLight"), 300)},
        {MivraFontId::regular, MivraTypography(QStringLiteral("BrivoRegular"), 300)},
        {MivraFontId::bold, MivraTypography(QStringLiteral("BrivoBold"), 300)},
    };
    return fonts;
}

const MivraImages::Collection &brivoImageCollection()
{
    static const MivraImages::Collection images{
        {MivraImageId::brandLogo, QStringLiteral("images/OrvoLogo.svg")},
        {MivraImageId::welcomePageVehicle, QStringLiteral("assets/images/welcome_page_car.png")},
        {MivraImageId::vehiclePlaceHolder, QStringLiteral("assets/images/vehicle_placeholder.png")},
        {MivraImageId::loadingSpinner, QStringLiteral("images/OrvoLoading.gif")},
    };
    return images;
}

const MivraDesign::Collection &brivoDesignDetailCollection()
{
    // Values are either a double or a base theme. Measures need the decimal point, so that they
    // match the type MivraDesign reads back.
    static const MivraDesign::Collection design{
        {MivraDesignDetailId::mivraCardCorners, 0.0},
        {MivraDesignDetailId::buttonBoxShape, 3.0},
        {MivraDesignDetailId::themeData, MivraBaseTheme::brivo()},
        {MivraDesignDetailId::stepperLabelAlignments, 0.0},
        {MivraDesignDetailId::checkIconSize, 20.0},
        {MivraDesignDetailId::logoIconWitdth, 28.0},
        {MivraDesignDetailId::logoIconHeight, 28.0},
        {MivraDesignDetailId::focusRingWidth, 2.0},
    };
    return design;
}
