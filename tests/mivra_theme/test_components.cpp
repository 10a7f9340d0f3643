/*
 * Drives the stepper and the two button kinds through their controllers and checks what follows:
 * step number, notifications, hidden buttons, colours and clicks. A stepper and its footer buttons
 * share one MivraStepperController and three button controllers, which the fixture owns, so a test
 * moves the controller and then reads the effect from the others. The button test does without the
 * stepper and puts real widgets in a shown layout.
 */
#include "components/mivra_outlined_button.h"
#include "components/mivra_primary_button.h"
#include "components/mivra_stepper.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

namespace {

// The stepper is declared last and so destroyed first, while the theme and the controllers it was
// given pointers to still exist.
struct StepperFixture
{
    std::unique_ptr<ThemeController> theme = ThemeController::forDesignSystem(DesignSystem::brivo);
    MivraStepperController controller;
    MivraButtonController previous, next, cancel;
    std::unique_ptr<MivraStepper> stepper;

    // The four default labels make 3 the last step, which the footer rows rely on. One QLabel is
    // made per label, so both lists have the same length.
    explicit StepperFixture(QStringList labels = {"stepperVehicle", "stepperMap", "stepperUsb", "stepperDownload"})
    {
        QList<QWidget *> steps;
        for (qsizetype i = 0; i < labels.size(); ++i)
            steps << new QLabel(labels[i]);
        stepper = std::make_unique<MivraStepper>(
            MivraStepper::Parts{.labels = labels,
                                .steps = steps,
                                .controller = &controller,
                                .previousButtonController = &previous,
                                .infoView = nullptr,
                                .previousButtonIcon = theme->icons().arrow_chevron_left_regular(),
                                .nextButtonController = &next,
                                .nextButtonLabel = "footerButtonNext",
                                .cancelButtonController = &cancel,
                                .cancelButtonLabel = "footerButtonCancel"},
            *theme);
    }
};

} // namespace

class TestComponents : public QObject
{
    Q_OBJECT

private slots:
    void stepBounds()
    {
        // No stepper is attached here, so this is the controller's own default range, steps 0 to
        // 3.
        MivraStepperController controller;
        QSignalSpy notified(&controller, &MivraStepperController::changed);
        controller.previous();
        QCOMPARE(controller.currentStep(), 0);
        // Five calls from step 0 give 1, 2, 3, 3, 3. With the earlier previous() that makes six
        // notifications.
        for (int i = 0; i < 5; ++i)
            controller.next();
        QCOMPARE(controller.currentStep(), 3);
        QVERIFY(controller.isLastStep());
        QCOMPARE(notified.count(), 6); // every call notifies, capped or not
        // Raises all three flags while on the last step, so that restart() has to clear each of
        // them as well as go back to step 0.
        controller.promptToCancel();
        controller.promptToLogout();
        controller.showPopup();
        controller.restart();
        QVERIFY(controller.isFirstStep() && !controller.cancelRequested() && !controller.logoutRequested()
                && !controller.popupShown());
    }

    // Going back is impossible from the first step, and the last step offers neither button.
    void footerButtonsPerStep_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<bool>("previousHidden");
        QTest::addColumn<bool>("nextHidden");
        QTest::newRow("first") << 0 << true << false;
        QTest::newRow("second") << 1 << false << false;
        QTest::newRow("third") << 2 << false << false;
        QTest::newRow("last") << 3 << true << true;
    }

    void footerButtonsPerStep()
    {
        QFETCH(int, step);
        QFETCH(bool, previousHidden);
        QFETCH(bool, nextHidden);
        StepperFixture f;
        // The step is reached through next(), so the buttons and colours are checked after real
        // transitions and not only as first built.
        for (int i = 0; i < step; ++i)
            f.controller.next();
        QCOMPARE(f.previous.isHidden(), previousHidden);
        QCOMPARE(f.next.isHidden(), nextHidden);
        QCOMPARE(f.stepper->labelColor(step), f.theme->colors().defaultText());
        QCOMPARE(f.stepper->underlineColor(step), f.theme->colors().stepperActiveDivider());
        // The last step has no label after it, so index 4 is never asked for.
        if (step < 3) {
            QCOMPARE(f.stepper->labelColor(step + 1), f.theme->colors().stepperUpcomingText());
            QCOMPARE(f.stepper->underlineColor(step + 1), f.theme->colors().divider());
        }
        // A step already passed has an underline colour of its own, distinct in role from the
        // active and the upcoming one.
        if (step > 0)
            QCOMPARE(f.stepper->underlineColor(step - 1), f.theme->colors().stepperSolvedDivider());
    }

    void newStepperStartsAtZeroQuietly()
    {
        StepperFixture first;
        first.controller.next();
        first.controller.next();
        // The spy is attached after the two next() calls, so it counts only what building the
        // second stepper emits.
        QSignalSpy notified(&first.controller, &MivraStepperController::changed);
        QList<QWidget *> steps{new QLabel, new QLabel, new QLabel};
        // Building a stepper on a used controller sets it back from step 2 to 0 and its total from
        // 4 to 3, without emitting changed. Whoever listens to that signal is not told of the
        // reset.
        MivraStepper second({.labels = {"a", "b", "c"}, .steps = steps, .controller = &first.controller}, *first.theme);
        QCOMPARE(first.controller.currentStep(), 0);
        QCOMPARE(first.controller.totalSteps(), 3);
        QCOMPARE(notified.count(), 0);
    }

    void identicalLabelsTakeTheFirstIndex()
    {
        StepperFixture f({"same", "other", "same"});
        // The index is looked up by label text, so the third label resolves to 0. At step 1 it is
        // therefore coloured as solved, although its position, 2, is still to come.
        QCOMPARE(f.stepper->labelIndex(2), 0);
        f.controller.next();
        QCOMPARE(f.stepper->underlineColor(2), f.theme->colors().stepperSolvedDivider());
    }

    void hiddenTakesNoRoomDisabledIgnoresClicks()
    {
        const auto theme = ThemeController::forDesignSystem(DesignSystem::brivo);
        QWidget row;
        auto *layout = new QHBoxLayout(&row);
        MivraButtonController hiddenController, disabledController;
        int clicks = 0;
        auto *hidden = new MivraPrimaryButton(*theme, {.minWidth = 100, .minHeight = 44, .label = "a"},
                                              &hiddenController);
        auto *disabled = new MivraOutlinedButton(*theme,
                                                 {.minWidth = 100,
                                                  .minHeight = 44,
                                                  .label = "b",
                                                  .action = [&clicks] { ++clicks; }},
                                                 &disabledController);
        // Adding the buttons to the layout makes them children of row, which deletes them.
        layout->addWidget(hidden);
        layout->addWidget(disabled);
        // isVisible() is true only when the parent is shown as well, so the check on the disabled
        // button needs this.
        row.show();
        const int before = layout->sizeHint().width();
        hiddenController.hide();
        disabledController.disable();
        // A box layout leaves hidden widgets out of its size hint, so the hint shrinks, while the
        // disabled button keeps its place.
        QVERIFY(layout->sizeHint().width() < before);
        QVERIFY(disabled->isVisible());
        QTest::mouseClick(disabled, Qt::LeftButton);
        QCOMPARE(clicks, 0);
        QCOMPARE(disabled->currentStyle().background, theme->colors().disabledTertiaryButton());
        // The same click now counts, which shows that the disabled state had blocked it and not a
        // missing connection.
        disabledController.enable();
        QTest::mouseClick(disabled, Qt::LeftButton);
        QCOMPARE(clicks, 1);
    }
};

// Widgets need a QApplication, which this main creates.
QTEST_MAIN(TestComponents)
#include "test_components.moc"
