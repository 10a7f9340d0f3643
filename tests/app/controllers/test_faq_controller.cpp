/*
 * Checks how FAQ lines are formatted and how FAQController arranges them into topics and answers
 * and counts the open ones. The texts come from a global Translations instance, which initTestCase
 * fills from a small file and cleanupTestCase takes away again. Four keys have a text there; the
 * others read back as their own names, which is how the expected answers identify their lines. The
 * controller tests build their own controller, so open and closed states do not carry over.
 */
#include "controllers/faq_controller.h"
#include "utils/translations.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Built anew on each call but with equal values, so the pieces of a line can be compared with
// style().light.
FAQFormattingUtils::Style style()
{
    QFont light(QStringLiteral("Light"));
    light.setPixelSize(12);
    light.setWeight(QFont::Light);
    QFont bold(QStringLiteral("Regular"));
    bold.setPixelSize(12);
    bold.setWeight(QFont::Bold);
    return {light, bold, QColor(0x26, 0x26, 0x26)};
}

// Texts of one language written for a test.

} // namespace

class TestFAQController : public QObject
{
    Q_OBJECT

private:
    // Owns the texts; setInstance() is handed the bare pointer, so this object must live until the
    // instance is cleared.
    std::unique_ptr<Translations> _texts;
    QTemporaryDir _dir;

private slots:
    void initTestCase()
    {
        QFile file(_dir.filePath(QStringLiteral("en.yaml")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // "plain" and "marked" are samples for the tests. The other two are real keys, which
        // spacedBulletedLine() and info() look up without being given one.
        file.write("plain: \"For {brand} with {brandService}\"\n"
                   "marked: \"<b>Tip:</b> ask {brandService}\"\n"
                   "helpFaqsFormatUSBAnswerMessage9: \"On macOS:\"\n"
                   "helpFaqsInstallMapUpdateAnswerMessage3: \"Park safely.\"\n");
        // Closing puts the buffered text on disk before loadInitial() reads the folder.
        file.close();
        _texts = std::make_unique<Translations>(_dir.path(), QString());
        _texts->loadInitial(QLocale(QLocale::English));
        Translations::setInstance(_texts.get());
    }

    // Clears the global pointer before the texts are destroyed along with the test object.
    void cleanupTestCase() { Translations::setInstance(nullptr); }

    void formattingRules_data()
    {
        // The rule travels as an int, which needs no metatype of its own, and is cast back in the
        // test.
        QTest::addColumn<int>("rule");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QMargins>("insets");
        QTest::addColumn<bool>("coloured");
        QTest::addColumn<bool>("icon");

        using R = FAQLine::Rule;
        // Insets are left, top, right, bottom. The first line has no gap above it, ordinary lines
        // have 8 and set-off ones 16; the right margin of 84 is common to all rules.
        QTest::newRow("first line") << int(R::firstLine) << "For ORVO with My Orvo" << QMargins(0, 0, 84, 0) << true
                                    << false;
        QTest::newRow("common line") << int(R::commonLine) << "For ORVO with My Orvo" << QMargins(0, 8, 84, 0) << true
                                     << false;
        QTest::newRow("bulleted") << int(R::bulletedLine) << "• For ORVO with My Orvo" << QMargins(0, 8, 84, 0) << true
                                  << false;
        // The second level differs from the first by 16 on the left; the bullet is the same.
        QTest::newRow("second level") << int(R::secondLevelBulletedLine) << "• For ORVO with My Orvo"
                                      << QMargins(16, 8, 84, 0) << true << false;
        QTest::newRow("spaced bulleted") << int(R::spacedBulletedLine) << "• On macOS:" << QMargins(0, 16, 84, 0)
                                         << true << false;
        QTest::newRow("note") << int(R::note) << "Tip: ask My Orvo" << QMargins(0, 16, 84, 8) << true << false;
        // The info line is the one rule with an icon and without a colour of its own.
        QTest::newRow("info") << int(R::info) << "Park safely." << QMargins(0, 16, 84, 8) << false << true;
    }

    void formattingRules()
    {
        QFETCH(int, rule);
        QFETCH(QString, text);
        QFETCH(QMargins, insets);
        QFETCH(bool, coloured);
        QFETCH(bool, icon);
        const FAQFormattingUtils f(style(), QStringLiteral("ORVO"), QStringLiteral("My Orvo"));
        const QString key = QStringLiteral("plain");
        FAQLine line;
        // Each rule has its own builder. Two of them take no key because their text is fixed, and
        // the note gets the marked text so that its bold part can be checked.
        switch (FAQLine::Rule(rule)) {
        case FAQLine::Rule::firstLine: line = f.firstLine(key); break;
        case FAQLine::Rule::commonLine: line = f.commonLine(key); break;
        case FAQLine::Rule::bulletedLine: line = f.bulletedLine(key); break;
        case FAQLine::Rule::secondLevelBulletedLine: line = f.secondLevelBulletedLine(key); break;
        case FAQLine::Rule::spacedBulletedLine: line = f.spacedBulletedLine(); break;
        case FAQLine::Rule::note: line = f.note(QStringLiteral("marked")); break;
        case FAQLine::Rule::info: line = f.info(); break;
        }
        QCOMPARE(int(line.rule), rule);
        QCOMPARE(line.text(), text);
        QCOMPARE(line.insets, insets);
        QCOMPARE(line.color.has_value(), coloured);
        QCOMPARE(line.infoIcon, icon);
        // "<b>Tip:</b> ask {brandService}" splits at the end of the mark into "Tip:" and " ask My
        // Orvo"; the tags vanish and the blank stays with the second piece.
        if (FAQLine::Rule(rule) == FAQLine::Rule::note) {
            // The b part bold in the regular face, the rest light.
            QCOMPARE(line.pieces.size(), 2);
            QCOMPARE(line.pieces[0].style.weight(), QFont::Bold);
            QCOMPARE(line.pieces[1].text, QStringLiteral(" ask My Orvo"));
            QCOMPARE(line.pieces[1].style, style().light);
        } else {
            QCOMPARE(line.pieces.size(), 1);
            QCOMPARE(line.pieces[0].style, style().light);
        }
    }

    // Keys without a text read as the key itself, which names each line here.
    void answers_data()
    {
        QTest::addColumn<int>("topic");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("rules"); // one letter per line
        QTest::addColumn<QStringList>("texts");

        // Builds the expected texts from message numbers. A 'b' at the same position in the last
        // argument puts a bullet in front, so that string must be as long as the list: {1, 2} with
        // "-b" gives ...AnswerMessage1 and "• ...AnswerMessage2".
        auto m = [](const QString &question, QList<int> numbers, const QString &bullets) {
            QStringList texts;
            for (qsizetype i = 0; i < numbers.size(); ++i)
                texts << QString(bullets.at(i) == 'b' ? "• " : "") + question + "AnswerMessage"
                             + QString::number(numbers[i]);
            return texts;
        };
        QTest::newRow("password") << 0 << 0 << "helpFaqsForgotPassword"
                                  << "f" << QStringList{"helpFaqsForgotPasswordAnswer"};
        QTest::newRow("proxy") << 1 << 0 << "helpFaqsProxy"
                               << "f" << QStringList{"helpFaqsProxyAnswer"};
        // Lines with the letters b and s both start with a bullet; the first line and the note do
        // not.
        QTest::newRow("usb requirements")
            << 2 << 0 << "helpFaqsUsbRequirements"
            << "fbbbssnbssb" << m("helpFaqsUsbRequirements", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, "-bbbbb-bbbb");
        // Message 9 is the one with a text in the test file, so it is put in by hand between 8 and
        // 10, where the letter p stands.
        QStringList format = m("helpFaqsFormatUSB", {1, 2, 3, 4, 5, 6, 7, 8}, "--b-----");
        format << "• On macOS:" << m("helpFaqsFormatUSB", {10, 11, 12, 13, 14}, "-----");
        QTest::newRow("format usb") << 2 << 1 << "helpFaqsFormatUSB"
                                    << "fnbcccccpccccc" << format;
        QTest::newRow("download location") << 3 << 0 << "helpFaqsDownloadLocation"
                                           << "f" << QStringList{"helpFaqsDownloadLocationAnswer"};
        // The answer does not follow the numbering: message 3, the info line "Park safely.", is
        // shown after 5 and before 6.
        QStringList install = m("helpFaqsInstallMapUpdate", {1, 2, 4, 5}, "----");
        install << "Park safely." << m("helpFaqsInstallMapUpdate", {6, 7}, "--");
        QTest::newRow("install") << 4 << 0 << "helpFaqsInstallMapUpdate"
                                 << "fnccicc" << install;
        QTest::newRow("several vehicles") << 4 << 1 << "helpFaqsMultipleVehicles"
                                          << "f" << QStringList{"helpFaqsMultipleVehiclesAnswer"};
        QTest::newRow("stick not shown") << 4 << 2 << "helpFaqsUsbNotRecognized"
                                         << "f" << QStringList{"helpFaqsUsbNotRecognizedAnswer"};
        QTest::newRow("support") << 5 << 0 << "helpFaqsSupport"
                                 << "f" << QStringList{"helpFaqsSupportAnswer"};
    }

    void answers()
    {
        QFETCH(int, topic);
        QFETCH(int, index);
        QFETCH(QString, question);
        QFETCH(QString, rules);
        QFETCH(QStringList, texts);
        FAQController controller(style(), QStringLiteral("ORVO"), QStringLiteral("My Orvo"));
        // The topics exist from construction on, as topicsInOrder shows; the answers are compared
        // after this call.
        controller.updateAllFaqs();
        const FAQ &faq = controller.topics().at(topic).faqs.at(index);
        QCOMPARE(faq.question, question);
        QString shownRules;
        QStringList shownTexts;
        for (const FAQLine &line : faq.answer) {
            // The letter's position is the rule's numeric value: f is 0 for the first line, p is 4
            // for the spaced bullet, i is 6 for info. Reordering FAQLine::Rule means reordering
            // this string too.
            shownRules += QString("fcbspni").at(int(line.rule));
            shownTexts << line.text();
        }
        QCOMPARE(shownRules, rules);
        QCOMPARE(shownTexts, texts);
    }

    void topicsInOrder()
    {
        FAQController controller(style(), QStringLiteral("ORVO"), QStringLiteral("My Orvo"));
        QStringList titles;
        for (const Topic &topic : controller.topics())
            titles << topic.title;
        QCOMPARE(titles, (QStringList{"helpFaqsTitleLogin", "helpFaqsTitleProxy", "helpFaqsTitleUsb",
                                      "helpFaqsTitleDownloads", "helpFaqsTitleInstallation", "helpFaqsTitleSupport"}));
        // The six topics hold 1, 1, 2, 1, 3 and 1 questions, in line with the rows of
        // answers_data.
        QCOMPARE(controller.totalFAQs(), 9);
    }

    void openCount()
    {
        FAQController controller(style(), QStringLiteral("ORVO"), QStringLiteral("My Orvo"));
        QSignalSpy changed(&controller, &FAQController::changed);
        // Opens all nine questions with a single signal, not one per question.
        controller.showAll();
        QCOMPARE(controller.openedFAQsCount(), 9);
        QVERIFY(controller.topics().at(4).faqs.at(2).isExpanded);
        // Toggling an open question closes it, so the count falls from 9 to 8.
        controller.toggle(4, 2);
        QCOMPARE(controller.openedFAQsCount(), 8);
        QVERIFY(!controller.topics().at(4).faqs.at(2).isExpanded);
        // One signal from showAll() and one from toggle().
        QCOMPARE(changed.count(), 2);
        controller.closeAll(); // tells nobody
        QCOMPARE(changed.count(), 2);
        QCOMPARE(controller.openedFAQsCount(), 0);
        // The count and the flags are separate answers of the controller, so both are checked to
        // have been reset.
        for (const Topic &topic : controller.topics())
            for (const FAQ &faq : topic.faqs)
                QVERIFY(!faq.isExpanded);
        controller.toggle(0, 0);
        // Ends in the same state as closeAll() but does signal: with the toggle before it, the
        // count rises from 2 to 4.
        controller.hideAll();
        QCOMPARE(changed.count(), 4);
        QCOMPARE(controller.openedFAQsCount(), 0);
        QVERIFY(!controller.topics().at(0).faqs.at(0).isExpanded);
    }
};

QTEST_GUILESS_MAIN(TestFAQController)
#include "test_faq_controller.moc"
