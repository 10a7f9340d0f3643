#pragma once

#include <QFont>
#include <QHash>
#include <QList>
#include <QString>

// One run of a translated text with the style its mark-up chose.
struct StyledPiece
{
    QString text;
    QFont style;

    bool operator==(const StyledPiece &) const = default;
};

// Splits a text with "<tag>…</tag>" mark-up into styled pieces. Tags do not
// nest; an unmatched tag stays in the text as written.
QList<StyledPiece> parseStyledString(const QString &text, const QHash<QString, QFont> &styles,
                                     const QFont &defaultStyle);

// The same text as label rich text: the "b" runs bold, everything else escaped.
QString styledHtml(const QString &text);

// Label rich text that draws every piece in its own font (family, size, weight).
QString styledPiecesHtml(const QList<StyledPiece> &pieces);
