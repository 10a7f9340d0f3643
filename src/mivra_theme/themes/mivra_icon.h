#pragma once

#include <QString>

// One glyph of an icon font.
struct MivraIcon
{
    char32_t codePoint = 0;
    QString fontFamily;

    QString text() const { return QString::fromUcs4(&codePoint, 1); }
    bool operator==(const MivraIcon &) const = default;
};
