/*
 * Checks how text with simple tags is cut into styled pieces, and how the same mark-up becomes
 * HTML. A pair of tags is recognised only if both match with no other tag between them; whatever
 * does not fit stays in the text as it is.
 */
#include "utils/styled_string.h"

#include <QtTest>

using Pieces = QList<QPair<QString, bool>>; // text, bold

Q_DECLARE_METATYPE(Pieces)

class TestStyledString : public QObject
{
    Q_OBJECT

private slots:
    void pieces_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Pieces>("expected");
        QTest::newRow("plain") << "no tags here" << Pieces{{"no tags here", false}};
        QTest::newRow("empty") << "" << Pieces{};
        QTest::newRow("bold in the middle")
            << "plain words <b>two words</b> trailing"
            << Pieces{{"plain words ", false}, {"two words", true}, {" trailing", false}};
        // "i" has no entry in the style map: its tags vanish and the word takes the plain style.
        QTest::newRow("unknown tag is plain") << "<i>word</i>" << Pieces{{"word", false}};
        // An empty pair still gives a piece with empty text, whereas an empty string gives none.
        QTest::newRow("empty bold pair") << "<b></b>" << Pieces{{"", true}};
        QTest::newRow("mismatched closing tag") << "<b>text</c>" << Pieces{{"<b>text</c>", false}};
        QTest::newRow("nested: only the inner pair")
            << "<b>outer <b>inner</b> rest</b>" << Pieces{{"<b>outer ", false}, {"inner", true}, {" rest</b>", false}};
        QTest::newRow("two pairs") << "<b>1</b> Choose <b>2</b>"
                                   << Pieces{{"1", true}, {" Choose ", false}, {"2", true}};
    }

    void pieces()
    {
        QFETCH(QString, text);
        QFETCH(Pieces, expected);
        QFont plain;
        QFont bold;
        bold.setWeight(QFont::Bold);
        Pieces actual;
        // Comparing with the bold font reduces each style to the flag that the table holds.
        for (const StyledPiece &piece : parseStyledString(text, {{"b", bold}}, plain))
            actual.append({piece.text, piece.style == bold});
        QCOMPARE(actual, expected);
    }

    void htmlEscapesEverythingButBold()
    {
        // Special characters are escaped, but the bold tags must survive as mark-up.
        QCOMPARE(styledHtml("a < b & <b>c</b>"), QStringLiteral("a &lt; b &amp; <b>c</b>"));
    }
};

QTEST_GUILESS_MAIN(TestStyledString)
#include "test_styled_string.moc"
