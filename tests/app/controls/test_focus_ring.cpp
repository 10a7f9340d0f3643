#include "fit_report.h"
#include "main/main_window.h"
#include "pages/home_page.h"
#include "pages/welcome_page.h"
#include "screen_context.h"
#include "screen_driver.h"
#include "themes/theme_fonts.h"

#include <QtTest>

using namespace ScreenDriver;

// Whichever control the keyboard reaches, it is ringed in the brand's focus
// colour outside its own edges, on light and dark controls alike; a mouse
// press takes the ring away, so a click shows no ring.
class TestFocusRing : public QObject
{
    Q_OBJECT

    // Tabs through the window until the control has the focus, at least once
    // (the first control may have it from the start, not from the keyboard).
    static bool tabTo(QWidget *window, QWidget *control)
    {
        for (int i = 0; i < 40 && (i == 0 || !control->hasFocus()); ++i)
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window, Qt::Key_Tab);
        return control->hasFocus();
    }

    // Whether the window's picture shows the colour on the ring's line
    // around the control: the middle of each side, just outside the control.
    static bool ringed(QWidget *window, QWidget *control, const QColor &colour)
    {
        const QImage picture = window->grab().toImage();
        const QRect box(control->mapTo(window, QPoint(0, 0)), control->size());
        const QMargins margins = control->property("focusRingMargins").value<QMargins>();
        const QRect drawn = box.marginsRemoved(margins);
        const auto near = [&](QPoint at) {
            const QColor seen = picture.pixelColor(at);
            return std::abs(seen.red() - colour.red()) + std::abs(seen.green() - colour.green())
                     + std::abs(seen.blue() - colour.blue())
                 < 60;
        };
        // The line lies 2 to 4 pixels outside the control.
        const int out = 3;
        return near({drawn.center().x(), drawn.top() - out}) && near({drawn.center().x(), drawn.bottom() + out})
            && near({drawn.left() - out, drawn.center().y()}) && near({drawn.right() + out, drawn.center().y()});
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        loadThemeFonts();
    }

    void keyboardFocusIsRinged_data()
    {
        QTest::addColumn<QString>("brand");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("control");
        QTest::newRow("ORVO sign in (a dark button)") << "ORVO"
                                                      << "welcome"
                                                      << "signInButton";
        QTest::newRow("YEMO help icon") << "YEMO"
                                        << "welcome"
                                        << "helpButton";
        QTest::newRow("ZIREVAVOZUZ language") << "ZIREVAVOZUZ"
                                              << "welcome"
                                              << "languageButton";
        QTest::newRow("ORVO vehicle card") << "ORVO"
                                           << "home"
                                           << "vehicleCard_1";
        QTest::newRow("YEMO next (a light button)") << "YEMO"
                                                    << "home"
                                                    << "nextButton";
    }

    void keyboardFocusIsRinged()
    {
        QFETCH(QString, brand);
        QFETCH(QString, page);
        QFETCH(QString, control);
        ScreenContext screens(brand);
        MainWindow window(brand + " Download Manager");
        QWidget *shown = nullptr;
        if (page == "home") {
            screens.loadLocalAccount();
            shown = new HomePage(screens.context());
        } else {
            shown = new WelcomePage(screens.context());
        }
        window.setPage(shown);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        if (control == "nextButton") { // enabled once a vehicle is chosen
            click(find(shown, "vehicleCard_1"));
            QVERIFY(waitFor([&] { return find(shown, control)->isEnabled(); }));
        }
        QWidget *target = find(shown, control);
        const QColor colour = screens.theme->colors().focusRing();

        QVERIFY(tabTo(&window, target));
        QVERIFY(waitFor([&] { return ringed(&window, target, colour); }));

        // Clicked elsewhere: no ring, though the focus stays.
        QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(2, window.size().height() / 2));
        QVERIFY(waitFor([&] { return !ringed(&window, target, colour); }));
        QVERIFY(!findVisible(&window, "focusRing"));

        // The keyboard brings it back.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(target->hasFocus());
        QVERIFY(waitFor([&] { return ringed(&window, target, colour); }));
    }

    // Signing in with the keyboard: the next page's first control wears the
    // ring at once; after a mouse press it does not.
    void aFocusedHeadingKeepsItsHeight_data()
    {
        QTest::addColumn<QString>("brand");
        QTest::addColumn<QString>("language");
        QTest::newRow("YEMO, Bulgarian") << "YEMO"
                                         << "bg";
        QTest::newRow("ORVO, English") << "ORVO"
                                       << "en";
    }

    // The page's heading takes the focus for a screen reader; it keeps the
    // height a label that never had the focus needs, so nothing moves and
    // nothing is cut, however late the window becomes active.
    void aFocusedHeadingKeepsItsHeight()
    {
        QFETCH(QString, brand);
        QFETCH(QString, language);
        ScreenContext screens(brand);
        screens.translations.setLanguage(language);
        MainWindow window(brand + QStringLiteral(" Download Manager"));
        auto *welcome = new WelcomePage(screens.context());
        window.setPage(welcome);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto *heading = find<QLabel>(welcome, "welcomeMessage");
        QVERIFY(waitFor([&] { return heading->hasFocus(); }));
        QTest::qWait(50);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QLabel unfocused(heading->text());
        unfocused.setFont(heading->font());
        unfocused.setWordWrap(true);
        QCOMPARE(heading->heightForWidth(heading->width()), unfocused.heightForWidth(heading->width()));
        const QStringList problems = FitReport::overflowing(&window);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
    }

    void theNextPageKeepsTheWayOfInput_data()
    {
        QTest::addColumn<bool>("byKeyboard");
        QTest::newRow("keyboard") << true;
        QTest::newRow("mouse") << false;
    }

    void theNextPageKeepsTheWayOfInput()
    {
        QFETCH(bool, byKeyboard);
        ScreenContext screens("ORVO");
        MainWindow window("ORVO Download Manager");
        auto *welcome = new WelcomePage(screens.context());
        window.setPage(welcome);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QWidget *signIn = find(welcome, "signInButton");
        QVERIFY(tabTo(&window, signIn));
        if (!byKeyboard)
            QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(2, window.size().height() / 2));

        screens.loadLocalAccount();
        auto *home = new HomePage(screens.context());
        window.setPage(home);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the welcome page goes
        QWidget *first = find(home, "vehicleCard_0");
        QVERIFY(waitFor([&] { return first->hasFocus(); }));
        const QColor colour = screens.theme->colors().focusRing();
        if (byKeyboard)
            QVERIFY(waitFor([&] { return ringed(&window, first, colour); }));
        else
            QVERIFY(!findVisible(&window, "focusRing"));
    }
};

QTEST_MAIN(TestFocusRing)
#include "test_focus_ring.moc"
