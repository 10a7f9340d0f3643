/*
 * Presses buttons without a mouse and checks that each press arrives exactly once, then covers the
 * toggle action of a card and Escape in the panels. The button kinds differ in how they are built
 * and how they report a press, so each data row holds a factory that hides this behind one
 * callback, and a single test body runs them all. Windows must be active before focus is checked,
 * because Qt reports hasFocus only in the active window.
 */
#include "components/app_bar_action_button.h"
#include "components/icon_label.h"
#include "components/mivra_button_controller.h"
#include "components/mivra_primary_button.h"
#include "controls/icon_button.h"
#include "controls/icon_text_button.h"
#include "controls/mivra_card.h"
#include "main/main_window.h"
#include "pages/welcome_page.h"
#include "screen_context.h"
#include "screen_driver.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QLabel>
#include <QVBoxLayout>
#include <QtTest>

#include <functional>

using namespace ScreenDriver;

// Every kind of button in the program is pressed by Enter, by Space and by
// its accessibility action as by a click, once per press.

namespace {

using Make = std::function<QAbstractButton *(ScreenContext &, QWidget *parent, std::function<void()> pressed)>;

} // namespace

// Lets QVariant carry the factory, which a test column of this type needs. The macro has to stand
// outside every namespace.
Q_DECLARE_METATYPE(Make)

class TestKeyboardActivation : public QObject
{
    Q_OBJECT

private slots:
    // Rows store factories and not buttons, because the rows are built before the test body has
    // created its ScreenContext and parent widget.
    void everyButtonKind_data()
    {
        QTest::addColumn<Make>("make");
        QTest::newRow("card") << Make([](ScreenContext &screens, QWidget *parent, std::function<void()> pressed) {
            auto *card = new MivraCard(*screens.theme, new QLabel("Vehicle"), new QLabel("VIN"), pressed, parent);
            card->setState(true, false);
            return card;
        });
        QTest::newRow("icon and text") << Make(
            [](ScreenContext &screens, QWidget *parent, std::function<void()> pressed) {
                auto *button = new IconTextButton(*screens.theme, parent);
                button->set(screens.theme->icons().update_regular(), "Try again");
                // This kind takes no callback in its constructor, so the press is counted through
                // the clicked signal.
                QObject::connect(button, &QPushButton::clicked, pressed);
                return button;
            });
        QTest::newRow("primary") << Make([](ScreenContext &screens, QWidget *parent, std::function<void()> pressed) {
            MivraButton::Options options;
            options.label = "Next";
            options.minHeight = 40;
            // Here the callback travels in the options, which must be filled in before the button
            // is built from them.
            options.action = pressed;
            return new MivraPrimaryButton(*screens.theme, options, new MivraButtonController(parent), parent);
        });
        QTest::newRow("icon") << Make([](ScreenContext &screens, QWidget *parent, std::function<void()> pressed) {
            return new IconButton(screens.theme->icons().help_regular(), 24, Qt::black, "Help", pressed, parent);
        });
        QTest::newRow("app bar action") << Make(
            [](ScreenContext &screens, QWidget *parent, std::function<void()> pressed) {
                auto *button = new AppBarActionButton(new IconLabel(screens.theme->icons().settings_regular(), 24,
                                                                    Qt::black),
                                                      pressed, 0, true, false, parent);
                // The button holds only an icon, so its accessible name is set separately.
                button->setAccessibleName("Settings");
                return button;
            });
    }

    void everyButtonKind()
    {
        QFETCH(Make, make);
        ScreenContext screens("ORVO");
        MainWindow window("ORVO Download Manager");
        auto *page = new QWidget;
        auto *column = new QVBoxLayout(page);
        int presses = 0;
        // The counter is never reset: the expected values run from 1 to 4, so a surplus press from
        // an earlier step also spoils the later comparisons.
        QAbstractButton *button = make(screens, page, [&presses] { ++presses; });
        column->addWidget(button);
        column->addStretch(1);
        window.setPage(page);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Focus is given with the Tab reason, as if the keyboard had reached the button.
        button->setFocus(Qt::TabFocusReason);
        QVERIFY(button->hasFocus());

        QTest::keyClick(button, Qt::Key_Return);
        // QTRY_COMPARE keeps running the event loop until the value matches or time runs out, so a
        // button may report its press with a delay.
        QTRY_COMPARE(presses, 1);
        // Key_Return is the main key and Key_Enter the one on the keypad; Qt treats them as
        // different keys, so both are tried.
        QTest::keyClick(button, Qt::Key_Enter, Qt::KeypadModifier);
        QTRY_COMPARE(presses, 2);
        QTest::keyClick(button, Qt::Key_Space);
        QTRY_COMPARE(presses, 3);
        // What voice control and switch access use: the first action.
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(button);
        // Either pointer may be null for a widget without accessibility support or without
        // actions.
        QVERIFY(accessible && accessible->actionInterface());
        const QStringList actions = accessible->actionInterface()->actionNames();
        QVERIFY(!actions.isEmpty());
        accessible->actionInterface()->doAction(actions.first());
        QTRY_COMPARE(presses, 4);
        QTest::qWait(300); // nothing more arrives late
        // The comparisons above stop at the first match; this one, after the wait, also catches a
        // press counted twice with a delay.
        QCOMPARE(presses, 4);
    }

    // A card's "Toggle" chooses through the workflow; its look follows the
    // workflow's answer, not the toggle.
    void toggledCardAsksTheWorkflow()
    {
        ScreenContext screens("ORVO");
        bool chosen = false;
        MivraCard *card = nullptr;
        // The callback only records the request and does not call setState, so it plays a workflow
        // that has not answered yet.
        card = new MivraCard(*screens.theme, new QLabel("Vehicle"), new QLabel("VIN"), [&] { chosen = true; });
        // The card has no parent widget, so this pointer deletes it at the end of the test.
        std::unique_ptr<MivraCard> owner(card);
        card->setState(true, false);
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(card);
        accessible->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QVERIFY(chosen);
        QVERIFY(!card->isChecked()); // until the workflow says it is chosen
        // The workflow's answer: only this call turns the card to checked.
        card->setState(true, true);
        QVERIFY(card->isChecked());
    }

    // Escape closes the open settings or help panel, wherever the focus is in it.
    void escapeClosesThePanel_data()
    {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("panel");
        QTest::newRow("settings") << "settingsButton"
                                  << "settingsPanel";
        QTest::newRow("help") << "helpButton"
                              << "helpPanel";
    }

    void escapeClosesThePanel()
    {
        QFETCH(QString, opener);
        QFETCH(QString, panel);
        ScreenContext screens("ORVO");
        MainWindow window("ORVO Download Manager");
        window.setPage(new WelcomePage(screens.context()));
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        click(findVisible(&window, opener));
        // The panel may appear some time after the click, so the test waits until it can be found.
        QVERIFY(waitFor([&] { return findVisible(&window, panel) != nullptr; }));
        QWidget *inside = findVisible(&window, panel);
        QWidget *focus = nullptr;
        // Takes the first visible child that Tab can reach. TabFocus is one bit of the policy, so
        // a StrongFocus widget matches too.
        for (QWidget *child : inside->findChildren<QWidget *>())
            if (child->isVisible() && child->focusPolicy() & Qt::TabFocus) {
                focus = child;
                break;
            }
        QVERIFY(focus);
        focus->setFocus(Qt::TabFocusReason);
        // The key goes to the focused child and not to the panel, so closing has to work from
        // inside it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        // findVisible returns null whether the panel was hidden or deleted, so either way of
        // closing passes.
        QVERIFY(waitFor([&] { return findVisible(&window, panel) == nullptr; }));
    }
};

QTEST_MAIN(TestKeyboardActivation)
#include "test_keyboard_activation.moc"
