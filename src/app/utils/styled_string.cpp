/*
 * Splits text with simple tags into pieces, each with a font, and renders pieces as HTML. Escaping
 * happens only after the split, piece by piece, so the tags are still recognisable when parsed and
 * other markup is shown as text.
 */
#include "utils/styled_string.h"

#include <QRegularExpression>

QList<StyledPiece> parseStyledString(const QString &text, const QHash<QString, QFont> &styles,
                                     const QFont &defaultStyle)
{
    // The closing name must equal the opening one, and the content may hold no "<". Of nested tags
    // only the innermost pair matches; the outer ones stay as literal text.
    static const QRegularExpression tag(QStringLiteral("<(\\w+)>([^<]*)</\\1>"));
    QList<StyledPiece> pieces;
    qsizetype cursor = 0;
    for (auto it = tag.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        if (cursor < match.capturedStart())
            pieces.append({text.mid(cursor, match.capturedStart() - cursor), defaultStyle});
        // A tag name without a style loses its tags but keeps its text, in the default style.
        pieces.append({match.captured(2), styles.value(match.captured(1), defaultStyle)});
        cursor = match.capturedEnd();
    }
    // "Save [b]now[/b]!", with angle brackets for the square ones, gives "Save ", "now" and "!";
    // this adds the last.
    if (cursor < text.size())
        pieces.append({text.mid(cursor), defaultStyle});
    return pieces;
}

QString styledHtml(const QString &text)
{
    QFont bold;
    bold.setWeight(QFont::Bold);
    QFont plain;
    plain.setWeight(QFont::Normal);
    QString html;
    for (const StyledPiece &piece : parseStyledString(text, {{QStringLiteral("b"), bold}}, plain)) {
        const QString escaped = piece.text.toHtmlEscaped();
        // The weight serves only as a mark for which pieces were tagged; no other part of the font
        // reaches the HTML.
        html += piece.style.weight() == QFont::Bold ? QStringLiteral("<b>") + escaped + QStringLiteral("</b>")
                                                    : escaped;
    }
    return html;
}

QString styledPiecesHtml(const QList<StyledPiece> &pieces)
{
    QString html;
    for (const StyledPiece &piece : pieces) {
        const QFont &font = piece.style;
        QString style = QStringLiteral("font-family:'%1'; font-weight:%2;").arg(font.family()).arg(font.weight());
        // A font sized in points reports -1 here and gets no size.
        if (font.pixelSize() > 0)
            style += QStringLiteral(" font-size:%1px;").arg(font.pixelSize());
        // Line breaks are put in after escaping, which would otherwise turn their tags into
        // visible text.
        html += QStringLiteral("<span style=\"%1\">%2</span>")
                    .arg(style, piece.text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")));
    }
    return html;
}
