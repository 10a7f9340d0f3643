/*
 * Drives the help panel with clicks and keys and checks what its widgets then show: questions and
 * answers, the about page with its version and legal notice, and the way the pages open and close
 * panels. Most tests build a fresh ScreenContext, take a panel from it and look its children up by
 * object name. Open questions are counted both in the widgets and in the faq object behind them,
 * so that the two are seen to agree. Translations are reached through one global instance, so a
 * test that replaces it has to set it again before its own object goes.
 */
#include "fit_report.h"
#include "pages/home_page.h"
#include "pages/welcome_page.h"
#include "screen_context.h"
#include "screen_driver.h"
#include "themes/theme_fonts.h"
#include "utils/brand_text.h"
#include "utils/package_info.h"
#include "views/faq_widget.h"
#include "views/mivra_about_widget.h"
#include "views/mivra_faq_widget.h"
#include "views/mivra_help_widget.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace ScreenDriver;

namespace {

// The help panel on its own, shown as the pages show it.
struct Panel
{
    // Declared before the widget, so it is destroyed after it: the panel never outlives the
    // context it was made from.
    ScreenContext screens;
    // Counts the calls of the close callback. The callback holds this object's address, so a Panel
    // must stay where it was made once open() has run.
    int closed = 0;
    std::unique_ptr<QWidget> widget;

    // Builds a new panel on each call. The new one is made before reset() deletes the old one, and
    // pointers into the old one are dead afterwards. The cast is unchecked and relies on
    // helpPanel() returning a MivraHelpWidget.
    MivraHelpWidget *open()
    {
        widget.reset(screens.context().helpPanel([this] { ++closed; }));
        widget->resize(1024, 563);
        widget->show();
        return static_cast<MivraHelpWidget *>(widget.get());
    }

    // Needs open() first, as there is no widget to search before it. The panel owns the page
    // returned.
    MivraFAQWidget *faqPage() { return find<MivraFAQWidget>(widget.get(), QStringLiteral("faqPage")); }
};

QString linkText(MivraFAQWidget *page)
{
    return find<QAbstractButton>(page, QStringLiteral("showHideLink"))->text();
}

// Asks each question widget itself, so the result can be held against openedFAQsCount(), which
// counts apart from the widgets.
int shownAnswers(MivraFAQWidget *page)
{
    int shown = 0;
    for (FAQWidget *question : page->questions())
        shown += question->isAnswerShown() ? 1 : 0;
    return shown;
}

// The file is closed, and so flushed, when this returns, which lets the caller load it at once. A
// failed open marks the test as failed but leaves only this function.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

} // namespace

// Qt Test runs the private slots in turn, and one with a _data partner once for each row. The
// class has no fields, so tests can affect each other only through global state, such as the
// translations instance and the brand key.
class TestHelpPanel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { loadThemeFonts(); }

    void openingOneByOne()
    {
        Panel panel;
        // The open state lives in the context and not in the panel, so it would carry over if
        // opening the panel did not clear it.
        panel.screens.faq->showAll(); // left open the last time
        panel.open();
        MivraFAQWidget *page = panel.faqPage();
        QCOMPARE(panel.screens.faq->openedFAQsCount(), 0);
        QCOMPARE(shownAnswers(page), 0);
        QCOMPARE(linkText(page), QStringLiteral("Show all"));

        const QList<FAQWidget *> questions = page->questions();
        QCOMPARE(questions.size(), 9);
        for (qsizetype i = 0; i < questions.size(); ++i) {
            click(questions[i]->questionButton());
            QCOMPARE(panel.screens.faq->openedFAQsCount(), int(i + 1));
            QVERIFY(questions[i]->isAnswerShown());
            // The link changes only with the last question: after the eighth click it still reads
            // "Show all", after the ninth "Hide all".
            QCOMPARE(linkText(page),
                     i + 1 == questions.size() ? QStringLiteral("Hide all") : QStringLiteral("Show all"));
        }
        // Closing answers keeps "Hide all" until none is open.
        for (qsizetype i = 0; i < questions.size(); ++i) {
            click(questions[i]->questionButton());
            // Counts down from 8 at i = 0 to 0 at i = 8, where the link turns back to "Show all".
            QCOMPARE(panel.screens.faq->openedFAQsCount(), int(questions.size() - i - 1));
            QVERIFY(!questions[i]->isAnswerShown());
            QCOMPARE(linkText(page),
                     i + 1 == questions.size() ? QStringLiteral("Show all") : QStringLiteral("Hide all"));
        }
    }

    void showAllThenHideAll()
    {
        Panel panel;
        panel.open();
        MivraFAQWidget *page = panel.faqPage();
        auto *link = find<QAbstractButton>(page, QStringLiteral("showHideLink"));
        // One answer is already open when the link is clicked. It has to stay open: if the link
        // toggled each question, 8 would be shown instead of 9.
        click(page->questions()[3]->questionButton());
        click(link);
        QCOMPARE(shownAnswers(page), 9);
        QCOMPARE(panel.screens.faq->openedFAQsCount(), 9);
        QCOMPARE(page->linkState(), ShowHideStateEnum::hideAll);
        QCOMPARE(link->accessibleName(), QStringLiteral("Hide all"));
        link->setFocus();
        // The same link now hides everything, and Space shows that it works from the keyboard as
        // well.
        QTest::keyClick(link, Qt::Key_Space);
        QCOMPARE(shownAnswers(page), 0);
        QCOMPARE(panel.screens.faq->openedFAQsCount(), 0);
        QCOMPARE(linkText(page), QStringLiteral("Show all"));
    }

    void questionLooksFollowThePointer()
    {
        Panel panel;
        panel.open();
        FAQWidget *question = panel.faqPage()->questions().first();
        QAbstractButton *row = question->questionButton();
        // The hovered look is set by hand, as the test moves no pointer onto the row. Press and
        // release are sent apart so that the pressed look can be read between them.
        question->setQuestionStyle(FAQWidget::QuestionStyle::hovered);
        QTest::mousePress(row, Qt::LeftButton, {}, row->rect().center());
        QCOMPARE(question->questionStyle(), FAQWidget::QuestionStyle::pressed);
        QTest::mouseRelease(row, Qt::LeftButton, {}, row->rect().center());
        QCOMPARE(question->questionStyle(), FAQWidget::QuestionStyle::hovered);
        // A release inside the row completes a click, so the answer opens too.
        QVERIFY(question->isAnswerShown());
    }

    void wrappedStepsStartUnderTheirText_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << "en";
        QTest::newRow("German") << "de";
    }

    // A bullet or a step's number hangs at the left: the lines its text wraps
    // into start where its first line's text does.
    void wrappedStepsStartUnderTheirText()
    {
        QFETCH(QString, language);
        Panel panel;
        panel.screens.translations.setLanguage(language);
        panel.open();
        // Narrower than the width open() gives, so that long steps have to wrap.
        panel.widget->resize(800, 563);
        click(find<QAbstractButton>(panel.faqPage(), QStringLiteral("showHideLink")));
        // Positions are read below, so the pending layout work has to be done first.
        QTest::qWait(50);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const auto markers = panel.faqPage()->findChildren<QLabel *>(QStringLiteral("faqAnswerMarker"));
        // With no markers found the loop would check nothing and the test would pass.
        QVERIFY(markers.size() >= 10);
        bool wrapped = false;
        for (QLabel *marker : markers) {
            auto *text = marker->parentWidget()->findChild<QLabel *>(QStringLiteral("faqAnswerLine"));
            // right() is the last column the marker covers: one at x 0 and 12 wide ends at 11, so
            // its text has to start at 12 or later.
            QVERIFY(text->x() > marker->geometry().right());
            // The bullet or number belongs to the marker label alone. A text such as "1. Open"
            // would show it twice and fail here.
            QVERIFY2(!QRegularExpression(QStringLiteral("^(•|[0-9]+\\.)")).match(shownText(text)).hasMatch(),
                     qPrintable(shownText(text)));
            // More than one and a half lines high means wrapped: at a font height of 16 the limit
            // is 24, which one line stays under and two lines, 32, pass.
            wrapped = wrapped || text->height() > text->fontMetrics().height() * 3 / 2;
        }
        // At least one text must have wrapped, or the checks above say nothing about wrapped
        // lines.
        QVERIFY(wrapped);
    }

    void answersFollowTheLanguage()
    {
        QTemporaryDir dir;
        QVERIFY(QFile::copy(QCoreApplication::applicationDirPath() + "/assets/translations/yaml/en.yaml",
                            dir.filePath("en.yaml")));
        // Holds just the two texts this test reads in German. The {brand} mark checks that the
        // name is still filled in after a change of language.
        writeFile(dir.filePath("de.yaml"), "helpFaqsProxy: \"Nutze ich einen Proxy?\"\n"
                                           "helpFaqsProxyAnswer: \"Ja, {brand} nutzt ihn.\"\n");
        Panel panel;
        Translations texts(dir.path(), dir.filePath("language"));
        texts.loadInitial(QLocale(QLocale::English));
        Translations::setInstance(&texts);
        panel.open();
        click(panel.faqPage()->questions()[1]->questionButton());
        // Finds the label anew on each call, so it reads the one in place after refresh() and
        // keeps no pointer from before it.
        auto answerText = [&] {
            return shownText(panel.faqPage()->questions()[1]->findChild<QLabel *>(QStringLiteral("faqAnswerLine")));
        };
        QCOMPARE(answerText(), QStringLiteral("Yes. The program uses the proxy settings of your computer, so no extra "
                                              "set-up is needed."));
        texts.setLanguage(QStringLiteral("de"));
        panel.faqPage()->refresh(); // drawn again
        QCOMPARE(answerText(), QStringLiteral("Ja, ORVO nutzt ihn."));
        QCOMPARE(panel.faqPage()->questions()[1]->questionButton()->accessibleName(),
                 QStringLiteral("Nutze ich einen Proxy?"));
        // texts is destroyed before panel, so the global instance has to point elsewhere before
        // the function ends.
        Translations::setInstance(&panel.screens.translations);
    }

    void closeIconKeepsClearOfThePage_data()
    {
        QTest::addColumn<bool>("help");
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("brand");
        QTest::addColumn<int>("width");
        // The widest texts beside the icon, in the default window and at a scale of 1.5.
        QTest::newRow("help, questions, narrow window") << true << "faqTab"
                                                        << "ja"
                                                        << "ZIREVAVOZUZ" << 849;
        QTest::newRow("help, about, default window") << true << "aboutTab"
                                                     << "ja"
                                                     << "ZIREVAVOZUZ" << 1024;
        QTest::newRow("help, about, narrow window") << true << "aboutTab"
                                                    << "ja"
                                                    << "ZIREVAVOZUZ" << 849;
        QTest::newRow("settings, support, default window") << false << "supportTab"
                                                           << "de"
                                                           << "ORVO" << 1024;
        QTest::newRow("settings, support, narrow window") << false << "supportTab"
                                                          << "de"
                                                          << "ORVO" << 849;
    }

    // Where the window is narrower, only the panel's page gives way: the close
    // icon keeps its place beside the page's texts and none runs under it.
    void closeIconKeepsClearOfThePage()
    {
        QFETCH(bool, help);
        QFETCH(QString, tab);
        QFETCH(QString, language);
        QFETCH(QString, brand);
        QFETCH(int, width);
        setScreenBrandKey(brand);
        // Runs on every way out, also when a failed check returns early, so the row's brand does
        // not stay set for later tests. Being declared before the context and the panel, it runs
        // after both are gone.
        const auto buildsBrand = qScopeGuard([] { setScreenBrandKey({}); });
        ScreenContext screens(brand);
        screens.translations.setLanguage(language);
        std::unique_ptr<QWidget> panel(help ? screens.context().helpPanel([] {})
                                            : screens.context().settingsPanel([] {}));
        panel->resize(width, 563);
        panel->show();
        click(find(panel.get(), tab));
        QTest::qWait(20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const QStringList problems = FitReport::overlapping(panel.get());
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
    }

    void aboutShowsTheBuildsVersion()
    {
        Panel panel;
        MivraHelpWidget *help = panel.open();
        click(find(help, QStringLiteral("aboutTab")));
        QCOMPARE(help->currentPage(), 1);
        auto *about = find<MivraAboutWidget>(help, QStringLiteral("aboutPage"));
        // The version is empty at first and arrives after the page is shown. It may be
        // dereferenced only once this wait has succeeded.
        QVERIFY(waitFor([about] { return about->version().has_value(); }));
        QCOMPARE(*about->version(), QStringLiteral(MIVRA_TEST_VERSION));
        // The two literals are joined by the compiler, so MIVRA_TEST_VERSION has to be a string
        // literal.
        QCOMPARE(find<QLabel>(about, QStringLiteral("aboutVersion"))->text(), "Version " MIVRA_TEST_VERSION);

        // Closed and opened again, the panel starts on the questions.
        click(find(help, QStringLiteral("panelCloseButton")));
        // The click only reports through the callback; the widget stays until open() replaces it
        // on the next line. After that, help and about must not be used.
        QCOMPARE(panel.closed, 1);
        QCOMPARE(panel.open()->currentPage(), 0);
    }

    void versionUntilRead()
    {
        ScreenContext screens;
        int reads = 0;
        // The reader is passed in as a function, so the test can count its calls and choose the
        // version.
        MivraAboutWidget about(*screens.theme, [&] {
            ++reads;
            return QStringLiteral("9.9.9");
        });
        // Before the first show the label holds the prefix alone.
        QCOMPARE(find<QLabel>(&about, QStringLiteral("aboutVersion"))->text(), QStringLiteral("Version "));
        about.show();
        QVERIFY(waitFor([&] { return reads == 1; }));
        about.hide();
        about.show();
        // Leaves time for a second read, which would raise the count to 2.
        QTest::qWait(20);
        QCOMPARE(reads, 1); // read once
        QCOMPARE(find<QLabel>(&about, QStringLiteral("aboutVersion"))->text(), QStringLiteral("Version 9.9.9"));
    }

    void shownVersion_data()
    {
        QTest::addColumn<QString>("system");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("shown");
        QTest::newRow("linux") << "linux"
                               << "2.23.0"
                               << "2.23.0";
        QTest::newRow("windows with build") << "windows"
                                            << "2.23.0+45"
                                            << "2.23.0";
        // Here the part after the plus sign is shown, where the Windows row shows the part before
        // it.
        QTest::newRow("macos build number") << "macos"
                                            << "2.23.0+45"
                                            << "45";
        // Without a plus sign there is no build number to show, so the whole version is.
        QTest::newRow("macos without build") << "macos"
                                             << "2.23.0"
                                             << "2.23.0";
    }

    void shownVersion()
    {
        QFETCH(QString, system);
        QFETCH(QString, version);
        QFETCH(QString, shown);
        // The system is an argument, so the rows for all three systems run on any machine.
        QCOMPARE(PackageInfo::shownVersion(system, version), shown);
    }

    void legalNotice_data()
    {
        QTest::addColumn<QByteArray>("texts");
        QTest::addColumn<QStringList>("lines");

        // The two texts both rows share. They come out as the first and the last line, although
        // they stand together here.
        const QByteArray common = "helpAboutLegalNoticePublisher: \"Publisher\"\n"
                                  "helpAboutLegalNoticeMoreinfo: \"See {brandService}\"\n";
        QTest::newRow("every line") << common
                                           + "helpAboutLegalNoticeRepresenters: \"Board: {chairmanRepresenter}; "
                                             "{otherRepresenters}\"\n"
                                             "helpAboutLegalNoticeChairman: \"Chair: {chairman}\"\n"
                                             "helpAboutLegalNoticeRegister: \"Register 1\"\n"
                                             "helpAboutLegalNoticeTaxInfo: \"Tax 2\"\n"
                                    << QStringList{"Publisher", "Board: Ann; Bo, Cy", "Chair: Di", "Register 1",
                                                   "Tax 2",     "See My Orvo"};
        // A line whose text is empty is dropped and leaves no blank entry, so three of the six
        // remain.
        QTest::newRow("empty lines left out") << common
                                                     + "helpAboutLegalNoticeRepresenters: \"\"\n"
                                                       "helpAboutLegalNoticeChairman: \"Chair: {chairman}\"\n"
                                                       "helpAboutLegalNoticeRegister: \"\"\n"
                                                       "helpAboutLegalNoticeTaxInfo: \"\"\n"
                                              << QStringList{"Publisher", "Chair: Di", "See My Orvo"};
    }

    void legalNotice()
    {
        QFETCH(QByteArray, texts);
        QFETCH(QStringList, lines);
        QTemporaryDir dir;
        writeFile(dir.filePath("en.yaml"), texts);
        Translations translations(dir.path(), QString());
        translations.loadInitial(QLocale(QLocale::English));
        Translations::setInstance(&translations);
        // The names fill the marks in the order representing chairman, other representatives,
        // chairman: "Board: Ann; Bo, Cy" and then "Chair: Di".
        const QStringList shown = MivraAboutWidget::legalNoticeLines({QStringLiteral("Ann"), QStringLiteral("Bo, Cy"),
                                                                      QStringLiteral("Di")},
                                                                     QStringLiteral("My Orvo"));
        // Cleared before the comparison, since a failing QCOMPARE returns at once and would leave
        // the instance pointing at a destroyed local.
        Translations::setInstance(nullptr);
        QCOMPARE(shown, lines);
    }

    void pagesOpenAndCloseThePanels_data()
    {
        QTest::addColumn<bool>("home");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("panel");
        QTest::newRow("welcome, settings") << false << "settingsButton"
                                           << "settingsPanel";
        QTest::newRow("welcome, help") << false << "helpButton"
                                       << "helpPanel";
        QTest::newRow("home, settings") << true << "settingsButton"
                                        << "settingsPanel";
        QTest::newRow("home, help") << true << "helpButton"
                                    << "helpPanel";
    }

    void pagesOpenAndCloseThePanels()
    {
        QFETCH(bool, home);
        QFETCH(QString, button);
        QFETCH(QString, panel);
        ScreenContext screens;
        // The casts give both branches one type, as pointers to the two page classes do not
        // convert to each other.
        std::unique_ptr<QWidget> page(home ? static_cast<QWidget *>(new HomePage(screens.context()))
                                           : static_cast<QWidget *>(new WelcomePage(screens.context())));
        page->resize(1024, 614);
        page->show();
        click(find(page.get(), button));
        QVERIFY(findVisible(page.get(), panel));
        // Searched under the open panel, so the button clicked is that panel's own.
        click(findVisible(page.get(), panel)->findChild<QAbstractButton *>(QStringLiteral("panelCloseButton")));
        // The panel need not be gone when the click returns, so its removal from the page is
        // waited for.
        QVERIFY(waitFor([&] { return !find(page.get(), panel); }));
    }
};

// Supplies main() with an application object. The moc file is included below because the Q_OBJECT
// class is defined in this source file and not in a header.
QTEST_MAIN(TestHelpPanel)
#include "test_help_panel.moc"
