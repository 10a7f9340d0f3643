/*
 * Checks the theme data of the three design systems and what is built and drawn from it. Most
 * slots ask ThemeController::forDesignSystem for a theme and compare its collections, single
 * values or the button styles made from it with fixed expectations. The icon slots go further:
 * they call loadThemeFonts first, because a QFont finds a shipped family only once it is
 * registered, and then inspect the glyph outlines or the pixels that drawn() paints. Slots with a
 * _data partner run once for each row. The slots share no fields, so they do not depend on each
 * other's order.
 */
#include "components/button_theme_builder.h"
#include "components/brivo_tooltip_border.h"
#include "themes/theme_controller.h"
#include "themes/theme_fonts.h"

#include <QPainter>
#include <QRawFont>

#include <QtTest>

// The _data slots use both types as columns, and Qt Test stores and fetches column values by their
// meta-type.
Q_DECLARE_METATYPE(QList<InteractionState>)
Q_DECLARE_METATYPE(DesignSystem)

namespace {

// One glyph drawn 64 pixels high, centred on a 96 pixel square.
QImage drawn(const MivraIcon &icon)
{
    QImage image(96, 96, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory. Without this, leftover alpha would count as ink.
    image.fill(Qt::transparent);
    QFont font(icon.fontFamily);
    // A size in pixels keeps the drawing independent of the screen's resolution; a point size
    // would scale with it.
    font.setPixelSize(64);
    QPainter painter(&image);
    painter.setFont(font);
    // With an opaque pen the alpha of a pixel is the glyph's coverage there: 255 inside a stroke,
    // less on a smoothed edge, 0 outside.
    painter.setPen(Qt::black);
    painter.drawText(image.rect(), Qt::AlignCenter, icon.text());
    return image;
}

// The ink of one drawn glyph: the sum of its alpha.
qint64 ink(const MivraIcon &icon)
{
    const QImage image = drawn(icon);
    // The largest possible sum is 96 × 96 × 255 = 2,350,080, for a fully covered square.
    qint64 sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            sum += qAlpha(image.pixel(x, y));
    return sum;
}

} // namespace

class TestTheme : public QObject
{
    Q_OBJECT

private slots:
    void designSystemNames_data()
    {
        QTest::addColumn<DesignSystem>("system");
        QTest::addColumn<QString>("name");
        // The names are compared exactly, including case and the blank in the last one.
        QTest::newRow("Brivo") << DesignSystem::brivo << "Brivo";
        QTest::newRow("Ottel") << DesignSystem::ottel << "Ottel";
        QTest::newRow("Halvik Moren") << DesignSystem::halvikMoren << "Halvik Moren";
    }

    void designSystemNames()
    {
        QFETCH(DesignSystem, system);
        QFETCH(QString, name);
        QCOMPARE(ThemeController::forDesignSystem(system)->designSystemName(), name);
    }

    void everyIdHasAValueInEverySystem()
    {
        for (const DesignSystem system : allDesignSystems) {
            const auto theme = ThemeController::forDesignSystem(system);
            QCOMPARE(theme->colors().collection().size(), mivraColorIdCount);
            // The counts for icons, fonts and images are plain numbers, so adding an entry to one
            // of those collections means changing it here. Colours and design details follow their
            // own count constants.
            QCOMPARE(theme->icons().collection().size(), 54);
            QCOMPARE(theme->fonts().collection().size(), 4);
            QCOMPARE(theme->images().collection().size(), 4);
            QCOMPARE(theme->design().collection().size(), mivraDesignDetailIdCount);
            for (const auto &path : theme->images().collection())
                QVERIFY(!path.isEmpty());
            // An entry left at its default, with code point 0 or no family, would pass the size
            // check above but fails here.
            for (const auto &icon : theme->icons().collection())
                QVERIFY(icon.codePoint != 0 && !icon.fontFamily.isEmpty());
        }
    }

    void everyIconAndTypefaceIsShipped()
    {
        const QStringList families = loadThemeFonts();
        for (const QString family :
             {"BrivoThin", "BrivoLight", "BrivoRegular", "BrivoBold", "OttelThin", "OttelLight", "OttelRegular",
              "OttelBold", "BrivoIconsRegular", "BrivoIconsLight", "OttelIconsRegular"})
            QVERIFY2(families.contains(family), qPrintable(family));
        // The third system is left out because its icons are Brivo's, which
        // thirdBrandMixesBrivoWithItsOwn checks.
        for (const DesignSystem system : {DesignSystem::brivo, DesignSystem::ottel}) {
            const auto theme = ThemeController::forDesignSystem(system);
            for (const auto &icon : theme->icons().collection()) {
                // Qt silently substitutes another font for a family it does not know. Comparing
                // the resolved family name catches that before a substitute's glyphs are examined.
                QRawFont font = QRawFont::fromFont(QFont(icon.fontFamily));
                QCOMPARE(font.familyName(), icon.fontFamily);
                QVERIFY2(font.supportsCharacter(icon.codePoint),
                         qPrintable(icon.fontFamily + QString::number(icon.codePoint, 16)));
                // The outline check below takes the first glyph, so the list must not be empty.
                const auto glyphs = font.glyphIndexesForString(icon.text());
                QVERIFY(!glyphs.isEmpty());
                // A real drawing, not a speck left by a failed import.
                const QRectF box = font.pathForGlyph(glyphs[0]).boundingRect();
                // The limits scale with the font: at a pixel size of 20 a glyph must be more than
                // 8 high and more than 4 wide. The width limit is lower so that narrow icons pass.
                QVERIFY2(box.height() > font.pixelSize() * 0.4 && box.width() > font.pixelSize() * 0.2,
                         qPrintable(icon.fontFamily + QString::number(icon.codePoint, 16)));
            }
            for (const auto &path : theme->images().collection())
                QVERIFY2(QFile::exists(MivraImages::resolve(path)), qPrintable(path));
        }
    }

    void lightIconsAreThinnerDrawings_data()
    {
        // The ids travel as plain integers, which need no meta-type declaration, and are cast back
        // to MivraIconId when fetched.
        QTest::addColumn<int>("regular"); // MivraIconId
        QTest::addColumn<int>("light");
// The table macro calls this once per icon. An entry X becomes a row named X that pairs X_regular
// with X_light; the two brand arguments are not needed here.
#define MIVRA_ICON_ROW(name, brivo, ottel) \
    QTest::newRow(#name) << int(MivraIconId::name##_regular) << int(MivraIconId::name##_light);
        MIVRA_ICON_TABLE(MIVRA_ICON_ROW)
#undef MIVRA_ICON_ROW
    }

    void lightIconsAreThinnerDrawings()
    {
        QFETCH(int, regular);
        QFETCH(int, light);
        loadThemeFonts();
        // Brivo has an icon family for each weight. Ottel's only icon family in the list above is
        // a regular one, so there is no thinner drawing to measure.
        const auto theme = ThemeController::forDesignSystem(DesignSystem::brivo);
        const qint64 regularInk = ink(theme->icons().getDesignDetail(MivraIconId(regular)));
        const qint64 lightInk = ink(theme->icons().getDesignDetail(MivraIconId(light)));
        // Thinner lines and outlined areas: clearly less ink (0.44 to 0.72
        // measured), yet a whole drawing. Solid shapes merely shrunk measured
        // 0.78 to 0.90, a solid open folder 1.49.
        const double share = double(lightInk) / double(regularInk);
        // The upper limit of 0.75 separates the measured groups, which end at 0.72 and begin at
        // 0.78. A regular glyph without any ink fails too, since the division then gives infinity
        // or NaN, and neither passes both comparisons.
        QVERIFY2(share > 0.25 && share < 0.75, qPrintable(QString::number(share)));
    }

    void helpIconIsRingedLikeInformation_data()
    {
        QTest::addColumn<DesignSystem>("system");
        QTest::addColumn<bool>("light");
        // The rows are named after the icon family that each one draws from.
        QTest::newRow("BrivoIconsRegular") << DesignSystem::brivo << false;
        QTest::newRow("BrivoIconsLight") << DesignSystem::brivo << true;
        QTest::newRow("OttelIconsRegular") << DesignSystem::ottel << false;
    }

    // The help icon is a question mark in the information icon's ring, not a
    // shape that passes for a missing glyph.
    void helpIconIsRingedLikeInformation()
    {
        QFETCH(DesignSystem, system);
        QFETCH(bool, light);
        loadThemeFonts();
        const auto theme = ThemeController::forDesignSystem(system);
        const auto &icons = theme->icons();
        // Both signs are drawn in the same weight, so their rings should cover the same pixels.
        const QImage help = drawn(light ? icons.help_light() : icons.help_regular());
        const QImage information = drawn(light ? icons.information_light() : icons.information_regular());
        // Farther than 20 pixels from the centre there is only the ring (32
        // pixels out at most); the signs stay inside.
        const QPointF centre(48, 48);
        // Counts the clearly inked ring pixels, so that two empty images cannot pass as two equal
        // rings.
        int ring = 0;
        qint64 helpInside = 0, informationInside = 0;
        for (int y = 0; y < help.height(); ++y) {
            for (int x = 0; x < help.width(); ++x) {
                // Adding 0.5 measures from the middle of the pixel. Pixel (68, 48) lies at (68.5,
                // 48.5), about 20.51 from the centre, and so belongs to the ring.
                const qreal distance = QLineF(centre, QPointF(x + 0.5, y + 0.5)).length();
                const int alpha = qAlpha(help.pixel(x, y));
                if (distance > 20) {
                    // A difference below 32 of 255 leaves room for edge smoothing. The first pixel
                    // beyond it ends the test and is named in the message.
                    QVERIFY2(qAbs(alpha - qAlpha(information.pixel(x, y))) < 32,
                             qPrintable(QStringLiteral("at %1,%2").arg(x).arg(y)));
                    ring += alpha > 128;
                } else {
                    helpInside += alpha;
                    informationInside += qAlpha(information.pixel(x, y));
                }
            }
        }
        // For scale, a ring reaching from 29 to 32 pixels out covers about π × (32² − 29²), or 575
        // pixels.
        QVERIFY(ring > 500);
        // A sign of its own inside, neither nothing nor a filled disc: the
        // question mark measured 1.5 (regular) and 1.7 (light) times the ink
        // of the "i", a disc filling the ring would be near 5.
        QVERIFY(help != information);
        const double share = double(helpInside) / double(informationInside);
        QVERIFY2(share > 0.5 && share < 2.5, qPrintable(QString::number(share)));
    }

    void thirdBrandMixesBrivoWithItsOwn()
    {
        const auto halvik = ThemeController::forDesignSystem(DesignSystem::halvikMoren);
        const auto brivo = ThemeController::forDesignSystem(DesignSystem::brivo);
        // Whole collections are compared, so a single icon or typeface that differs from Brivo's
        // fails.
        QCOMPARE(halvik->icons().collection(), brivo->icons().collection());
        QCOMPARE(halvik->fonts().collection(), brivo->fonts().collection());
        // QColor::fromRgba reads 0xAARRGGBB and keeps the leading alpha byte, so opacity is
        // compared along with the colour.
        QCOMPARE(halvik->colors().backgroundPrimaryButton(), QColor::fromRgba(0xFFD20000));
        QCOMPARE(halvik->colors().divider(), QColor::fromRgba(0xFFE6E6E6));
        QCOMPARE(halvik->colors().defaultText(), brivo->colors().defaultText());
        QCOMPARE(halvik->design().logoIconWitdth(), 45.36);
        QCOMPARE(halvik->design().logoIconHeight(), 37.32);
        QCOMPARE(halvik->images().brandLogo(), QStringLiteral("images/halvik-logo.svg"));
        // From here on the values are Brivo's and Ottel's own. Two ids may share one drawing, as
        // these two do.
        QCOMPARE(brivo->icons().open_regular(), brivo->icons().openFolder_regular());
        QCOMPARE(brivo->icons().help_light().fontFamily, QStringLiteral("BrivoIconsLight"));
        const auto ottel = ThemeController::forDesignSystem(DesignSystem::ottel);
        QCOMPARE(ottel->icons().usb_logo_light(), ottel->icons().usb_stick_regular());
        // The weight depends on the role as well as on the typography: Ottel's thin one sets body
        // text at 100 but titles at 700.
        QCOMPARE(ottel->fonts().thin().weight(MivraTypography::Role::bodyMedium), 100);
        QCOMPARE(ottel->fonts().thin().weight(MivraTypography::Role::titleMedium), 700);
        QCOMPARE(ottel->design().mivraCardCorner(), 8.0);
        QCOMPARE(brivo->colors().pressedText(), QColor::fromRgba(0xFF0653B6));
    }

    void buttonColours_data()
    {
        using S = InteractionState;
        QTest::addColumn<DesignSystem>("system");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QList<InteractionState>>("states");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QRgb>("background");
        QTest::addColumn<QRgb>("foreground");

        QTest::newRow("primary idle") << DesignSystem::brivo << "primary" << QList<S>{} << true << 0xFF1C69D4u
                                      << 0xFFFFFFFFu;
        QTest::newRow("primary hovered") << DesignSystem::brivo << "primary" << QList<S>{S::hovered} << true
                                         << 0xFF0653B6u << 0xFFFFFFFFu;
        // Pressed outranks hovered: with both states the background is the idle 1C69D4, not the
        // hover colour 0653B6 of the row above.
        QTest::newRow("primary pressed") << DesignSystem::brivo << "primary" << QList<S>{S::pressed, S::hovered} << true
                                         << 0xFF1C69D4u << 0xFFFFFFFFu;
        // Disabled outranks the states: the hover is ignored and the pale background is used.
        QTest::newRow("primary disabled, hovered")
            << DesignSystem::brivo << "primary" << QList<S>{S::hovered} << false << 0xFFBBD2F2u << 0xFFFFFFFFu;
        QTest::newRow("third brand primary")
            << DesignSystem::halvikMoren << "primary" << QList<S>{} << true << 0xFFD20000u << 0xFFFFFFFFu;
        QTest::newRow("secondary disabled")
            << DesignSystem::brivo << "secondary" << QList<S>{} << false << 0xFF666666u << 0xFFFFFFFFu;
        // An outlined button inverts under the pointer, from black on white to white on dark grey.
        QTest::newRow("Ottel outlined hovered")
            << DesignSystem::ottel << "outlined" << QList<S>{S::hovered} << true << 0xFF525252u << 0xFFFFFFFFu;
        QTest::newRow("Ottel outlined idle")
            << DesignSystem::ottel << "outlined" << QList<S>{} << true << 0xFFFFFFFFu << 0xFF000000u;
    }

    void buttonColours()
    {
        QFETCH(DesignSystem, system);
        QFETCH(QString, kind);
        QFETCH(QList<InteractionState>, states);
        QFETCH(bool, enabled);
        QFETCH(QRgb, background);
        QFETCH(QRgb, foreground);
        const auto theme = ThemeController::forDesignSystem(system);
        // The kind picks the palette entry and also decides whether the builder makes an outlined
        // button.
        const ButtonThemeBuilder builder(buttonsPalette().value(kind), kind == "outlined", *theme);
        // The sizes come as height before width, the maximum pair before the minimum. Here the
        // maximum pair is left empty, and 44, 135 becomes a minimum QSizeF(135, 44).
        const ButtonStyle style = builder.buildButtonTheme(QFont(), enabled, states, {}, {}, 44, 135);
        QCOMPARE(style.background.rgba(), background);
        QCOMPARE(style.foreground.rgba(), foreground);
        QCOMPARE(style.minimumSize, QSizeF(135, 44));
        QVERIFY(!style.maximumSize);
    }

    void buttonShapes()
    {
        const auto brivo = ThemeController::forDesignSystem(DesignSystem::brivo);
        const auto ottel = ThemeController::forDesignSystem(DesignSystem::ottel);
        // Gives each button both limits: at most 55 high and 220 wide, at least 44 high and 180
        // wide.
        auto shape = [](const ButtonThemeBuilder &b) {
            return b.buildButtonTheme(QFont(), true, {}, 55, 220, 44, 180);
        };
        QVERIFY(!shape(ButtonThemeBuilder::primaryButtonTheme(*brivo)).border);
        QVERIFY(!shape(ButtonThemeBuilder::secondaryButtonTheme(*brivo)).border);
        QCOMPARE(shape(ButtonThemeBuilder::outlinedButtonTheme(*brivo)).border->rgba(), 0xFF262626u);
        // The corner radius comes from the design system: the same primary button has 3 in Brivo
        // and 40 in Ottel.
        QCOMPARE(shape(ButtonThemeBuilder::primaryButtonTheme(*brivo)).cornerRadius, 3.0);
        QCOMPARE(shape(ButtonThemeBuilder::primaryButtonTheme(*ottel)).cornerRadius, 40.0);
        QCOMPARE(*shape(ButtonThemeBuilder::primaryButtonTheme(*ottel)).maximumSize, QSizeF(220, 55));
    }

    void tooltipOutline()
    {
        const BrivoTooltipBorder border;
        QCOMPARE(border.insets(), QMarginsF(0, 0, 0, 16));
        // The rectangle includes the insets. Of its 56 in height, 16 are inset and 40 remain for
        // the bubble; the arrow takes 8 of the 16, which leaves 8 empty below its tip.
        const QPainterPath path = border.outline(QRectF(0, 0, 100, 56));
        QCOMPARE(path.boundingRect(), QRectF(0, 0, 100, 48)); // bubble 40 high, arrow 8 below it
        QVERIFY(path.contains(QPointF(50, 46)));              // arrow tip area, centred
        // At the same height but away from the middle there is nothing, so the lower strip is an
        // arrow and not a taller bubble.
        QVERIFY(!path.contains(QPointF(20, 46)));
    }
};

// Fonts and text painting need a GUI application object, which this main function creates.
QTEST_MAIN(TestTheme)
#include "test_theme.moc"
