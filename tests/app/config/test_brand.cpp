/*
 * Checks the brand table behind Brand::all() and Brand::forKey() against facts written out here a
 * second time, so a changed row has to be changed in both places. The build supplies the list of
 * keys and the source folder through MIVRA_TEST_BRANDS and MIVRA_SOURCE_DIR, both of which must be
 * string literals. Qt Test feeds the rows of a slot ending in _data to the slot of the same name,
 * one at a time. The last test reads the source tree as plain text and looks for brand names in
 * quotes.
 */
#include "config/brand.h"
#include "exceptions/unknown_brand_exception.h"
#include "themes/theme_controller.h"

#include <QDirIterator>
#include <QRegularExpression>
#include <QtTest>

class TestBrand : public QObject
{
    Q_OBJECT

private slots:
    // Every brand the build option offers has its row, in the same order.
    void everyBuildBrandHasItsRow()
    {
        // The split keeps blanks and empty parts, so a list written as "ORVO, YEMO" would yield "
        // YEMO" and fail the comparison.
        const QStringList offered = QStringLiteral(MIVRA_TEST_BRANDS).split(QLatin1Char(','));
        QStringList rows;
        for (const Brand &brand : Brand::all())
            rows << brand.key;
        // Comparing whole lists catches a missing, surplus, repeated or reordered row in one step.
        QCOMPARE(rows, offered);
        for (const QString &key : offered)
            QCOMPARE(Brand::forKey(key).key, key);
    }

    // These rows are not built from Brand::all(), so a new brand needs its row added here by hand.
    void facts_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("names"); // display, companion service, sign-in name, URL scheme
        QTest::addColumn<QStringList>("legal"); // chairman's representative, the others, chairman
        QTest::addColumn<QString>("designSystem");
        QTest::newRow("ORVO") << "ORVO" << QStringList{"ORVO", "My Orvo", "orvo", "com.orvo.mivra"}
                              << QStringList{"Dr. Helena Marek", "Jonas Albrecht, Mira Costa, Pavel Novák",
                                             "Prof. Lukas Brenner"}
                              << "Brivo";
        QTest::newRow("YEMO") << "YEMO" << QStringList{"YEMO", "YEMO", "yemo", "com.yemo.mivra"}
                              << QStringList{"Sofia Lindqvist", "Arne Holm, Ines Duarte", "Dr. Karl Weiss"} << "Ottel";
        // Key, display name and sign-in name cannot be derived from one another: this brand shows
        // "Halvik Moren" and signs in as "halvik", while its URL scheme keeps the key in lower
        // case.
        QTest::newRow("ZIREVAVOZUZ") << "ZIREVAVOZUZ"
                                     << QStringList{"Halvik Moren", "Halvik Moren", "halvik", "com.zirevavozuz.mivra"}
                                     << QStringList{"Tomás Reyes", "Ayla Demir, Henrik Sørensen", "Dr. Clara Vogt"}
                                     << "Halvik Moren";
    }

    void facts()
    {
        QFETCH(QString, key);
        QFETCH(QStringList, names);
        QFETCH(QStringList, legal);
        QFETCH(QString, designSystem);
        const Brand &brand = Brand::forKey(key);
        // The parentheses around the list keep its commas from being taken as separators between
        // macro arguments.
        QCOMPARE((QStringList{brand.displayName, brand.companionService, brand.signInName, brand.urlScheme}), names);
        QCOMPARE((QStringList{brand.legalNotice.chairmanRepresenter, brand.legalNotice.otherRepresenters,
                              brand.legalNotice.chairman}),
                 legal);
        // Going through the theme controller tests the link from brand to theme, not just the
        // value stored in the row.
        QCOMPARE(ThemeController::forDesignSystem(brand.designSystem)->designSystemName(), designSystem);
    }

    // A key without a row is an error, never another brand's facts.
    void unknownKeysAreRefused_data()
    {
        QTest::addColumn<QString>("key");
        // Lookup is exact: neither letter case nor a blank at the end is forgiven.
        QTest::newRow("letter case differs") << "Yemo";
        QTest::newRow("lower case") << "zirevavozuz";
        QTest::newRow("empty") << "";
        QTest::newRow("another") << "ACME";
        QTest::newRow("trailing blank") << "ORVO ";
    }

    void unknownKeysAreRefused()
    {
        QFETCH(QString, key);
        QVERIFY_THROWS_EXCEPTION(UnknownBrandException, Brand::forKey(key));
    }

    // Nothing in the sources but the table names a brand in a string: no
    // branch on the brand key, sign-in name or URL scheme elsewhere.
    void noOtherCodeNamesABrand()
    {
        // Escaping keeps the dots of a URL scheme from matching any character. Display names are
        // not collected, so "Halvik Moren" in quotes is no hit, while "halvik" is.
        QStringList names;
        for (const Brand &brand : Brand::all())
            names << QRegularExpression::escape(brand.key) << QRegularExpression::escape(brand.signInName)
                  << QRegularExpression::escape(brand.urlScheme);
        // A quoted name in any letter case, or a scheme put together from pieces.
        const QRegularExpression literal(QStringLiteral("\"\\s*(%1)\\s*\"|\"[^\"\\n]*\\.mivra\"").arg(names.join('|')),
                                         QRegularExpression::CaseInsensitiveOption);
        const QString root = QStringLiteral(MIVRA_SOURCE_DIR "/src");
        // The paths are compared as text, so this one must start from the same root string the
        // iterator is given.
        const QString table = root + QStringLiteral("/app/config/brand.cpp");
        QStringList found;
        int files = 0;
        QDirIterator it(root, {"*.cpp", "*.h", "CMakeLists.txt", "*.cmake", "*.in"}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (path == table)
                continue;
            QFile file(path);
            // A file that cannot be opened ends the test here instead of being passed over unread.
            QVERIFY(file.open(QIODevice::ReadOnly));
            ++files;
            const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
            for (qsizetype i = 0; i < lines.size(); ++i)
                if (literal.match(lines[i]).hasMatch())
                    found << QStringLiteral("%1:%2: %3").arg(path.mid(root.size() + 1)).arg(i + 1).arg(lines[i]);
        }
        // A wrong folder or filter would find no names and so pass; the count of files read guards
        // against that.
        QVERIFY(files > 100);
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
    }
};

QTEST_GUILESS_MAIN(TestBrand)
#include "test_brand.moc"
