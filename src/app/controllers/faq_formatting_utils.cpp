/*
 * Turns translation keys into laid-out answer lines, each with its text pieces, insets and colour.
 * The public rules translate through text(), which fills in the brand names, and most then pass
 * through plain(), which makes a single light piece. Notes and the information line are put
 * together on their own because they need several pieces or an icon.
 */
#include "controllers/faq_formatting_utils.h"

#include "utils/translations.h"

namespace {
const QString kBullet = QStringLiteral("• ");
} // namespace

FAQFormattingUtils::FAQFormattingUtils(Style style, QString brand, QString brandService)
    : _style(std::move(style)), _brand(std::move(brand)), _brandService(std::move(brandService))
{
}

QString FAQFormattingUtils::text(const QString &key) const
{
    return translate(key, {{QStringLiteral("brand"), _brand}, {QStringLiteral("brandService"), _brandService}});
}

FAQLine FAQFormattingUtils::plain(FAQLine::Rule rule, const QString &text, QMargins insets) const
{
    return {rule, {{text, _style.light}}, insets, _style.text, false};
}

FAQLine FAQFormattingUtils::firstLine(const QString &key) const
{
    // No gap above the opening line; the lines that follow bring their own top inset of 8 or 16.
    return plain(FAQLine::Rule::firstLine, text(key), QMargins(0, 0, 84, 0));
}

FAQLine FAQFormattingUtils::commonLine(const QString &key) const
{
    return plain(FAQLine::Rule::commonLine, text(key), QMargins(0, 8, 84, 0));
}

FAQLine FAQFormattingUtils::bulletedLine(const QString &key) const
{
    return plain(FAQLine::Rule::bulletedLine, kBullet + text(key), QMargins(0, 8, 84, 0));
}

FAQLine FAQFormattingUtils::secondLevelBulletedLine(const QString &key) const
{
    // The left inset of 16 is what sets the second level apart; the bullet is the same.
    return plain(FAQLine::Rule::secondLevelBulletedLine, kBullet + text(key), QMargins(16, 8, 84, 0));
}

FAQLine FAQFormattingUtils::spacedBulletedLine() const
{
    return plain(FAQLine::Rule::spacedBulletedLine, kBullet + text(QStringLiteral("helpFaqsFormatUSBAnswerMessage9")),
                 QMargins(0, 16, 84, 0));
}

FAQLine FAQFormattingUtils::note(const QString &key) const
{
    // Parts tagged "b" in the translation become bold pieces and the rest stays light, so a note
    // can hold several pieces.
    return {FAQLine::Rule::note, parseStyledString(text(key), {{QStringLiteral("b"), _style.bold}}, _style.light),
            QMargins(0, 16, 84, 8), _style.text, false};
}

FAQLine FAQFormattingUtils::info() const
{
    // No colour is given, so the toolkit's default applies instead of the style's text colour.
    return {FAQLine::Rule::info,
            {{text(QStringLiteral("helpFaqsInstallMapUpdateAnswerMessage3")), _style.light}},
            QMargins(0, 16, 84, 8),
            std::nullopt,
            true};
}
