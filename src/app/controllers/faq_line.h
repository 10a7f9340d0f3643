#pragma once

#include "utils/styled_string.h"

#include <QColor>
#include <QList>
#include <QMargins>

#include <optional>

// One line of a laid-out FAQ answer: its styled text, its insets and how it is drawn.
struct FAQLine
{
    enum class Rule { firstLine, commonLine, bulletedLine, secondLevelBulletedLine, spacedBulletedLine, note, info };

    Rule rule = Rule::firstLine;
    QList<StyledPiece> pieces;
    QMargins insets;             // left, top, right, bottom
    std::optional<QColor> color; // none: the toolkit's default text colour
    bool infoIcon = false;       // the information icon before the text

    QString text() const
    {
        QString all;
        for (const StyledPiece &piece : pieces)
            all += piece.text;
        return all;
    }

    bool operator==(const FAQLine &) const = default;
};
