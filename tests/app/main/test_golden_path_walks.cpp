#include "controls/heading_label.h"
#include "local_build.h"
#include "pages/home_page.h"
#include "screen_driver.h"
#include "utils/translations.h"

#include <QAccessible>
#include <QScrollArea>
#include <QtTest>

using namespace ScreenDriver;

namespace {

const QString vin = QStringLiteral("WORV3GF05NK482913");

QWidget *focused()
{
    return QApplication::focusWidget();
}

QString nameOf(const QWidget *widget)
{
    return widget ? widget->objectName() : QStringLiteral("(none)");
}

// The widget is shown whole inside every scroll area around it.
bool wholeInView(const QWidget *widget)
{
    for (const QWidget *parent = widget->parentWidget(); parent; parent = parent->parentWidget())
        if (auto *area = qobject_cast<const QScrollArea *>(parent)) {
            const QRect shown = area->viewport()->rect();
            const QRect at(widget->mapTo(area->viewport(), QPoint(0, 0)), widget->size());
            if (!shown.contains(at))
                return false;
        }
    return true;
}

// The first object below the root that is shown, with the role and a name
// the test accepts, as a screen reader's tree holds it.
QAccessibleInterface *accessible(QAccessibleInterface *root, QAccessible::Role role,
                                 const std::function<bool(const QString &)> &name)
{
    if (!root || root->state().invisible)
        return nullptr;
    if (root->role() == role && name(root->text(QAccessible::Name)))
        return root;
    for (int i = 0; i < root->childCount(); ++i)
        if (QAccessibleInterface *found = accessible(root->child(i), role, name))
            return found;
    return nullptr;
}

QAccessibleInterface *waitForAccessible(QWidget *window, QAccessible::Role role,
                                        const std::function<bool(const QString &)> &name)
{
    QAccessibleInterface *found = nullptr;
    waitFor([&] {
        found = accessible(QAccessible::queryAccessibleInterface(window), role, name);
        return found && !found->state().disabled;
    });
    return found;
}

std::function<bool(const QString &)> is(const QString &text)
{
    return [text](const QString &name) { return name == text; };
}

std::function<bool(const QString &)> holding(const QString &text)
{
    return [text](const QString &name) { return name.contains(text); };
}

// Runs the first action the object offers of those named (a press, a toggle).
bool act(QAccessibleInterface *object, const QString &action)
{
    if (!object || !object->actionInterface() || !object->actionInterface()->actionNames().contains(action))
        return false;
    object->actionInterface()->doAction(action);
    return true;
}

// The package and the activation file are on the stick, as bsdtar unpacks it.
void checkTheStick(const LocalBuild &build)
{
    const FullUpdates entry = build.startup->updates()->fullUpdatesByVin.value(vin);
    const QString package = build.downloads.filePath(entry.fullUpdates().first().fileName());
    QMap<QString, QByteArray> onStick = filesBelow(build.stick.path());
    QCOMPARE(onStick.take(QStringLiteral("ACTIVATION/zun.bin")),
             QByteArray::fromBase64(entry.zun().value().toLatin1()));
    QCOMPARE(onStick, referenceContent(package));
}

void addLanguages()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << "en";
    QTest::newRow("German") << "de";
}

} // namespace

// The whole way from signing in to the files on the stick, once with the
// keyboard alone and once through what screen readers and voice control use.
class TestGoldenPathWalks : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void keyboardOnly_data() { addLanguages(); }
    void keyboardOnly()
    {
        QFETCH(QString, language);
        LocalBuild build;
        QVERIFY(build.start(language));
        MainWindow &window = build.window;
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        MivraViewsController &views = *build.startup->views();
        MivraStepperController &stepper = *build.startup->stepper();

        // The welcome page is read from its heading; Tab reaches the sign-in button.
        QVERIFY(waitFor([&] { return findVisible(&window, "signInButton") != nullptr; }));
        QVERIFY2(qobject_cast<HeadingLabel *>(focused()), qPrintable(nameOf(focused())));
        tabTo(&window, "signInButton");
        QCOMPARE(nameOf(focused()), "signInButton");
        QTest::keyClick(focused(), Qt::Key_Return);
        QVERIFY(waitFor([&] { return build.startup->app()->route() == "/homePage"; }));
        auto *page = findVisible<HomePage>(&window, "homePage");
        QVERIFY(page);

        // Vehicle step: the focus starts in the step; the help panel opens
        // from the app bar (Shift+Tab) and Escape closes it again.
        const QList<Vehicle> vehicles = build.startup->updates()->session->vehicles();
        const auto index = std::find_if(vehicles.cbegin(), vehicles.cend(),
                                        [](const Vehicle &v) { return v.vin() == vin; })
                         - vehicles.cbegin();
        const QString vehicleCard = QStringLiteral("vehicleCard_%1").arg(index);
        QVERIFY(waitFor([&] { return findVisible(page, vehicleCard) != nullptr; }));
        QWidget *vehicleStep = findVisible(page, "VehicleView");
        QVERIFY2(vehicleStep->isAncestorOf(focused()) || focused() == vehicleStep, qPrintable(nameOf(focused())));
        tabTo(&window, "helpButton", false);
        QCOMPARE(nameOf(focused()), "helpButton");
        QTest::keyClick(focused(), Qt::Key_Space);
        QVERIFY(waitFor([&] { return !vehicleStep->isVisible(); }));
        QTest::keyClick(focused() ? focused() : &window, Qt::Key_Escape);
        QVERIFY(waitFor([&] { return vehicleStep->isVisible(); }));
        QCOMPARE(nameOf(focused()), "helpButton");

        // Every card is shown whole as Tab reaches it; Space chooses one.
        tabTo(&window, vehicleCard);
        QCOMPARE(nameOf(focused()), vehicleCard);
        QVERIFY(wholeInView(focused()));
        QTest::keyClick(focused(), Qt::Key_Space);
        QVERIFY(views.selectedVehicle && views.selectedVehicle->vin() == vin);
        tabTo(&window, "nextButton");
        QTest::keyClick(focused(), Qt::Key_Return);
        QVERIFY(waitFor([&] { return stepper.currentStep() == 1; }));

        // Map step: the cards come first, then the footer (the vehicle's VIN,
        // Back, Next); Shift+Tab goes back the same way.
        QVERIFY(waitFor([&] { return findVisible(page, "mapCard_0") != nullptr; }));
        QWidget *mapStep = findVisible(page, "MapView");
        QVERIFY2(mapStep->isAncestorOf(focused()) || focused() == mapStep, qPrintable(nameOf(focused())));
        if (nameOf(focused()) != "mapCard_0")
            tabTo(&window, "mapCard_0");
        QCOMPARE(nameOf(focused()), "mapCard_0");
        QTest::keyClick(focused(), Qt::Key_Space);
        QCOMPARE(views.selectedMapIndex, 0);
        const QStringList footer = tabTo(&window, "nextButton");
        QVERIFY2(footer.contains("historyVin") && footer.contains("previousButton"), qPrintable(footer.join(' ')));
        QVERIFY(footer.indexOf("historyVin") < footer.indexOf("previousButton"));
        const QStringList back = tabTo(&window, "mapCard_0", false);
        QCOMPARE(back.first(), "previousButton");
        tabTo(&window, "nextButton");
        QTest::keyClick(focused(), Qt::Key_Enter);
        QVERIFY(waitFor([&] { return stepper.currentStep() == 2; }));

        // USB step: the only stick is chosen for the user; Next goes on.
        QVERIFY(waitFor([&] { return views.selectedUsbPath == build.stick.path(); }));
        tabTo(&window, "nextButton");
        QTest::keyClick(focused(), Qt::Key_Return);

        // The copy ends on the completion page, whose heading has the focus.
        QVERIFY(waitFor([&] { return views.copyFinished(); }, 120000));
        QVERIFY(waitFor([&] { return findVisible(page, "ProcessCompletedPage") != nullptr; }));
        QVERIFY(waitFor([&] { return nameOf(focused()) == "finalCongratulations"; }));
        QCOMPARE(qobject_cast<QLabel *>(focused())->text(), translate(QStringLiteral("finalMessageCongratulations")));
        checkTheStick(build);

        // Start over: the vehicle step again, from its top.
        tabTo(&window, "startOverButton");
        QTest::keyClick(focused(), Qt::Key_Space);
        QVERIFY(waitFor([&] { return stepper.currentStep() == 0 && findVisible(page, "vehicleCard_0"); }));
        QVERIFY(wholeInView(findVisible(page, "vehicleCard_0")));
    }

    void accessibilityOnly_data() { addLanguages(); }
    void accessibilityOnly()
    {
        QFETCH(QString, language);
        LocalBuild build;
        QVERIFY(build.start(language));
        QWidget *window = &build.window;
        MivraViewsController &views = *build.startup->views();
        const QString next = translate(QStringLiteral("footerButtonNext"));

        QVERIFY(act(waitForAccessible(window, QAccessible::Button, is(translate(QStringLiteral("loginButton")))),
                    QAccessibleActionInterface::pressAction()));
        // Each card is a radio button named with what it shows; its toggle chooses it.
        QVERIFY(act(waitForAccessible(window, QAccessible::RadioButton, holding(vin)),
                    QAccessibleActionInterface::toggleAction()));
        QVERIFY(views.selectedVehicle && views.selectedVehicle->vin() == vin);
        QVERIFY(
            act(waitForAccessible(window, QAccessible::Button, is(next)), QAccessibleActionInterface::pressAction()));

        const FullUpdates entry = build.startup->updates()->fullUpdatesByVin.value(vin);
        QVERIFY(act(waitForAccessible(window, QAccessible::RadioButton, holding(entry.fullUpdates().first().name())),
                    QAccessibleActionInterface::toggleAction()));
        QCOMPARE(views.selectedMapIndex, 0);
        QVERIFY(
            act(waitForAccessible(window, QAccessible::Button, is(next)), QAccessibleActionInterface::pressAction()));

        // The only stick is chosen for the user: its card says so.
        QAccessibleInterface *stick = waitForAccessible(window, QAccessible::RadioButton, holding("MAPSTICK"));
        QVERIFY(stick && stick->state().checked);
        QCOMPARE(views.selectedUsbPath, build.stick.path());
        QVERIFY(
            act(waitForAccessible(window, QAccessible::Button, is(next)), QAccessibleActionInterface::pressAction()));

        // The completion page announces itself by its heading.
        QVERIFY(waitFor([&] { return views.copyFinished(); }, 120000));
        QAccessibleInterface *done = waitForAccessible(window, QAccessible::Heading,
                                                       is(translate(QStringLiteral("finalMessageCongratulations"))));
        QVERIFY(done);
        QVERIFY(done->state().focused);
        checkTheStick(build);
    }
};

QTEST_MAIN(TestGoldenPathWalks)
#include "test_golden_path_walks.moc"
