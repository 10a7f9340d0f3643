#pragma once

#include "controllers/faq_line.h"

#include <QFont>
#include <QString>

// The formatting rules of the FAQ answers. Every rule translates its key with
// the named arguments "brand" and "brandService".
class FAQFormattingUtils
{
public:
    struct Style
    {
        QFont light; // light, body small
        QFont bold;  // regular, body small, weight 700 (the "b" parts of notes)
        QColor text; // default text colour
    };

    FAQFormattingUtils(Style style, QString brand, QString brandService);

    FAQLine firstLine(const QString &key) const;
    FAQLine commonLine(const QString &key) const;
    FAQLine bulletedLine(const QString &key) const;
    FAQLine secondLevelBulletedLine(const QString &key) const;
    // "• " and the ninth line of the formatting answer, further apart.
    FAQLine spacedBulletedLine() const;
    FAQLine note(const QString &key) const;
    // The information icon and the installation answer's third line.
    FAQLine info() const;

    const Style &style() const { return _style; }

private:
    QString text(const QString &key) const;
    FAQLine plain(FAQLine::Rule rule, const QString &text, QMargins insets) const;

    Style _style;
    QString _brand;
    QString _brandService;
};
