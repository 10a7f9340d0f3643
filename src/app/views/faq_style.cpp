/*
 * Builds the FAQ answer style from the theme: light text, bold variant, default colour.
 */
#include "views/faq_style.h"

FAQFormattingUtils::Style faqStyle(const ThemeController &theme)
{
    QFont bold = theme.fonts().regular().bodySmall();
    bold.setWeight(QFont::Bold);
    return {theme.fonts().light().bodySmall(), bold, theme.colors().defaultText()};
}
