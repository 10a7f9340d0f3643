#include "themes/theme_fonts.h"

#include <QDirIterator>
#include <QFont>
#include <QFontDatabase>

namespace {

// Thai, which none of the typefaces has, in one face for all of them: left to
// the system, the choice follows its own preferences (fonts-noto-core has it).
const QString thaiFamily = QStringLiteral("Noto Sans Thai");

} // namespace

QStringList loadThemeFonts()
{
    QStringList families;
    QDirIterator fonts(QStringLiteral(":/packages/mivra_theme/fonts"), {QStringLiteral("*.ttf")});
    while (fonts.hasNext()) {
        const int id = QFontDatabase::addApplicationFont(fonts.next());
        if (id >= 0)
            families << QFontDatabase::applicationFontFamilies(id);
    }
    // A substitute is the first face asked for a character the family lacks.
    for (const QString &family : std::as_const(families))
        QFont::insertSubstitution(family, thaiFamily);
    return families;
}
