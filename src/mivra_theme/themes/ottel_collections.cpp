/*
 * Supplies the data behind the Ottel design system: colours, icons, fonts, pictures and measures.
 * Colours and icons are generated from shared tables by picking the Ottel column, while the rest
 * are written out by id. Each function returns a reference to a function-local static, so callers
 * may keep that reference while the program runs.
 */
#include "themes/ottel_collections.h"

// The macro keeps only the id and the ottel column of each colour row, so a row added to the table
// reaches this palette without an edit here.
const MivraColors::Collection &ottelColorPalette()
{
    static const MivraColors::Collection palette{
#define MIVRA_OTTEL_COLOR(id, accessor, brivo, ottel, halvik) {MivraColorId::id, ottel},
        MIVRA_COLOR_TABLE(MIVRA_OTTEL_COLOR)
#undef MIVRA_OTTEL_COLOR
    };
    return palette;
}

// The Ottel column has one code point per icon, so both weights get the same glyph and font:
// close_regular and close_light are both 0xE841 in OttelIconsRegular.
const MivraIcons::Collection &ottelIconCollection()
{
    static const MivraIcons::Collection icons{
#define MIVRA_OTTEL_ICON(name, brivo, ottel) \
    {MivraIconId::name##_regular, MivraIcon{ottel, QStringLiteral("OttelIconsRegular")}}, \
        {MivraIconId::name##_light, MivraIcon{ottel, QStringLiteral("OttelIconsRegular")}},
        MIVRA_ICON_TABLE(MIVRA_OTTEL_ICON)
#undef MIVRA_OTTEL_ICON
    };
    return icons;
}

// Each weight is a family of its own, and the number passed along is the weight its roles request,
// except title medium.
const MivraFonts::Collection &ottelFontCollection()
{
    static const MivraFonts::Collection fonts{
        {MivraFontId::thin, MivraTypography(QStringLiteral("OttelThin"), 100)},
        {MivraFontId::light, MivraTypography(QStringLiteral("OttelLight"), 300)},
        {MivraFontId::regular, MivraTypography(QStringLiteral("OttelRegular"), 400)},
        {MivraFontId::bold, MivraTypography(QStringLiteral("OttelBold"), 700)},
    };
    return fonts;
}

const MivraImages::Collection &ottelImageCollection()
{
    // The prefix decides where MivraImages::resolve() looks: the logo and spinner come from the
    // theme resources, the two vehicle pictures from the application's directory.
    static const MivraImages::Collection images{
        {MivraImageId::brandLogo, QStringLiteral("images/yemo-logo.svg")},
        {MivraImageId::welcomePageVehicle, QStringLiteral("assets/images/welcome_page_car_yemo.png")},
        {MivraImageId::vehiclePlaceHolder, QStringLiteral("assets/images/vehicle_placeholder_yemo.png")},
        {MivraImageId::loadingSpinner, QStringLiteral("images/YemoLoading.gif")},
    };
    return images;
}

const MivraDesign::Collection &ottelDesignDetailCollection()
{
    // The values are of mixed kinds: themeData holds a base theme, the other entries are doubles,
    // so a reader must ask for the kind that belongs to the id.
    static const MivraDesign::Collection design{
        {MivraDesignDetailId::mivraCardCorners, 8.0},
        {MivraDesignDetailId::buttonBoxShape, 40.0},
        {MivraDesignDetailId::themeData, MivraBaseTheme::ottel()},
        {MivraDesignDetailId::stepperLabelAlignments, 8.0},
        {MivraDesignDetailId::checkIconSize, 14.0},
        {MivraDesignDetailId::logoIconWitdth, 69.0},
        {MivraDesignDetailId::logoIconHeight, 52.0},
        {MivraDesignDetailId::focusRingWidth, 2.0},
    };
    return design;
}
