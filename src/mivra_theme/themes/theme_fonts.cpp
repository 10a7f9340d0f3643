#include "themes/theme_fonts.h"

#include <QDirIterator>
#include <QFontDatabase>

QStringList loadThemeFonts()
{
    QStringList families;
    QDirIterator fonts(QStringLiteral(":/packages/mivra_theme/fonts"), {QStringLiteral("*.ttf")});
    while (fonts.hasNext()) {
        const int id = QFontDatabase::addApplicationFont(fonts.next());
        if (id >= 0)
            families << QFontDatabase::applicationFontFamilies(id);
    }
    return families;
}
