#include "themes/theme_controller.h"
#include "themes/theme_fonts.h"

#include <QGlyphRun>
#include <QRawFont>
#include <QTemporaryDir>
#include <QTextLayout>

#include <QtTest>

namespace {

// The families that draw a text in a font, in no particular order.
QSet<QString> facesOf(const QString &text, const QFont &font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QSet<QString> faces;
    for (const QGlyphRun &run : layout.glyphRuns())
        faces << run.rawFont().familyName();
    return faces;
}

} // namespace

class TestThemeFonts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { loadThemeFonts(); }

    void thaiHasOneFace_data()
    {
        QTest::addColumn<QFont>("font");
        QSet<QString> seen; // the third design system shares Brivo's typefaces
        for (const DesignSystem system : allDesignSystems)
            for (const MivraTypography &typography : ThemeController::forDesignSystem(system)->fonts().collection()) {
                if (seen.contains(typography.family()))
                    continue;
                seen << typography.family();
                QFont font = typography.bodyMedium();
                QTest::addRow("%s", qPrintable(typography.family())) << font;
                font.setWeight(QFont::Bold);
                QTest::addRow("%s bold", qPrintable(typography.family())) << font;
            }
    }

    // Thai, which none of the theme's typefaces has, comes from one face in
    // every typeface and weight, though this system would choose another;
    // the Latin letters beside it stay in the typeface.
    void thaiHasOneFace()
    {
        QFETCH(QFont, font);
        QCOMPARE(facesOf(QStringLiteral("ดาวน์โหลด"), font), QSet<QString>{QStringLiteral("Noto Sans Thai")});
        QCOMPARE(facesOf(QStringLiteral("แฟลชไดรฟ์ USB"), font),
                 (QSet<QString>{QStringLiteral("Noto Sans Thai"), font.family()}));
    }
};

// A system whose own choice for Thai is another face: fontconfig puts a
// looped Thai face before every other for Thai text.
int main(int argc, char **argv)
{
    QTemporaryDir dir;
    QFile config(dir.filePath(QStringLiteral("fonts.conf")));
    if (!config.open(QIODevice::WriteOnly))
        return 1;
    config.write(R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <include ignore_missing="yes">/etc/fonts/fonts.conf</include>
  <match target="pattern">
    <test name="lang" compare="contains"><string>th</string></test>
    <edit name="family" mode="prepend" binding="strong"><string>Noto Looped Thai</string></edit>
  </match>
</fontconfig>
)");
    config.close();
    qputenv("FONTCONFIG_FILE", QFile::encodeName(config.fileName()));
    QGuiApplication application(argc, argv);
    TestThemeFonts test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_theme_fonts.moc"
