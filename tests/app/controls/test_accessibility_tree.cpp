/*
 * Checks what Qt's accessibility interfaces report for the program's controls on real pages shown
 * in the main window. Screens is the fixture: it sets up fake sticks, a local account and, for
 * downloads, a test server, then walks to the step wanted. Each table row carries a Reach function
 * that drives a new Screens to one widget, and reachedNode turns that widget into its accessible
 * node. The tests compare the node's properties, or gather the whole tree from the window down and
 * search it. The text dump of the tree serves failure messages and optional printing.
 */
#include "backend_download_controller.h"
#include "components/icon_label.h"
#include "fake_storage_devices.h"
#include "main/main_window.h"
#include "pages/home_page.h"
#include "pages/process_completed_page.h"
#include "pages/welcome_page.h"
#include "screen_context.h"
#include "screen_driver.h"
#include "test_backend.h"
#include "views/faq_widget.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QCryptographicHash>
#include <QMetaEnum>
#include <QProgressBar>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QtTest>

#include <functional>

using namespace ScreenDriver;

// What a screen reader is told about each kind of control, asked the way it
// asks: through the accessible interfaces, from the program's window down.

namespace {

const QString touring = QStringLiteral("WORV3GF05NK482913"); // the local account's first vehicle

// The screens as the user reaches them, each shown in the program's window.
struct Screens
{
    // Members are destroyed in reverse order, so the window goes first and the screen state last.
    // It also has to be declared first because devices takes its file path from the directory in
    // it.
    ScreenContext screens;
    QTemporaryDir stickDir;
    QTemporaryDir spareDir;
    FakeStorageDevices devices{screens.dir.filePath("devices.json")};
    // Set only by downloading(); the other helpers leave it null.
    std::unique_ptr<TestBackend> backend;
    MainWindow window{"ORVO Download Manager"};
    // Becomes null by itself if the page is deleted elsewhere, so the delete in the destructor
    // cannot free it twice.
    QPointer<QWidget> page;

    // The timers are replaced before any page is built, because a page gets its surroundings from
    // the context passed to its constructor.
    Screens() { screens.timers = scaledTimers(20); }
    ~Screens() { delete page; } // the download area goes before the downloader and its backend

    // Records the page, so that later lookups search the latest one, and returns it in its own
    // type, so that callers can pass it on without a cast.
    template <class Page>
    Page *show(Page *shown)
    {
        page = shown;
        window.setPage(shown);
        window.show();
        return shown;
    }

    // A stick already marked allGood, for helpers that skip the stick step. Its label and path
    // match the fake device that downloading() plugs in.
    StorageDevice stick() const
    {
        return StorageDevice(QStringLiteral("MAPSTICK"), stickDir.path(), QStringLiteral("FAT32"), 64'000'000'000,
                             64'000'000'000, USBStatus::allGood, true, QStringLiteral("usb"));
    }

    WelcomePage *welcome(const QString &language = QStringLiteral("en"))
    {
        // Set before the page is built, so that its texts are in this language from the start. The
        // default keeps rows from depending on the system's language.
        screens.translations.setLanguage(language);
        return show(new WelcomePage(screens.context()));
    }

    // The welcome page with the panel its app bar button opens.
    QWidget *panel(const QString &button, const QString &panel)
    {
        welcome();
        click(find(page, button));
        // The panel may need some turns of the event loop to appear, so its visibility is awaited
        // before it is handed out.
        waitFor([&] { return findVisible(page, panel) != nullptr; });
        return findVisible(page, panel);
    }

    // The home page, with the stick plugged in and maybe a spare one.
    HomePage *home(bool spare = false)
    {
        QList<FakeDevice> sticks{
            {QStringLiteral("MAPSTICK"), stickDir.path(), QStringLiteral("exFAT"), 64'000'000'000, 64'000'000'000}};
        // The number of sticks changes the outcome: a single one is chosen for the user and its
        // card disabled, while with two the user has to choose.
        if (spare)
            sticks << FakeDevice{QStringLiteral("SPARE"), spareDir.path(), QStringLiteral("exFAT"), 64'000'000'000,
                                 64'000'000'000};
        devices.set(sticks);
        screens.loadLocalAccount();
        return show(new HomePage(screens.context()));
    }

    // A card of the home page's current step, once it shows.
    QWidget *card(const QString &name)
    {
        // Waits for visibility, not mere existence, so a card that is built but not on show does
        // not count. Callers can therefore ask for a card right after next().
        waitFor([&] { return findVisible(page, name) != nullptr; }, 20000);
        return findVisible(page, name);
    }

    void next() { click(find(page, QStringLiteral("nextButton"))); }

    // The stick step, a vehicle and its first update chosen; the stick's card once checked.
    QWidget *stickCard(bool spare)
    {
        home(spare);
        click(card(QStringLiteral("vehicleCard_0")));
        next();
        click(card(QStringLiteral("mapCard_0")));
        next();
        // The card's name includes the mount path, so this is the MAPSTICK card even when the
        // spare stick is plugged in.
        QWidget *shown = card(QStringLiteral("usbCard:") + stickDir.path());
        // The card appears before its check is done; its accessible name holds the ready message
        // only afterwards. Returning earlier would let a row read an unfinished state.
        waitFor([&] { return shown->accessibleName().contains(translate("usbMessageReady")); }, 20000);
        return shown;
    }

    // The last step of the first vehicle's first update, its package held by
    // the server at a quarter of its length; the copy waits for it.
    HomePage *downloading()
    {
        // Left uninitialized because the loop below writes each byte.
        QByteArray content(400'000, Qt::Uninitialized);
        // The fixed seed gives the same package on every run.
        QRandomGenerator generator(7);
        for (auto &byte : content)
            byte = char(generator.bounded(256));
        const QString path = QStringLiteral("/packages/NAVI_EU_2025_10.zip");
        backend = std::make_unique<TestBackend>();
        // The server stops after 100,000 of 400,000 bytes, so progress halts at exactly one
        // quarter.
        backend->serveFile(path, content, {.stallAfter = 100'000});
        // The controller has to be in place before the HomePage below is built, since the page is
        // given the context at construction.
        screens.downloadController = std::make_shared<BackendDownloadController>(screens.downloadManager,
                                                                                 backend->url(path));
        screens.loadLocalAccount();
        // Takes the first update listed for this vehicle, so the account must be loaded first and
        // must list at least one.
        const FullUpdate listed = screens.updates.fullUpdatesByVin.value(touring).fullUpdates().first();
        const QString md5 = QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Md5).toHex());
        screens.chooseVehicle(touring);
        // Name, file name, address and newer flag come from the listing; size and checksum are
        // those of the bytes generated above, so the update describes what the server really
        // sends.
        screens.views.toggleMapSelection(0, FullUpdate(listed.name(), listed.fileName(), listed.url(), content.size(),
                                                       md5, listed.newer()));
        // Vehicle, update and stick are chosen in this order because a changed earlier choice
        // clears the later ones.
        screens.views.toggleUsbSelection(stick());
        devices.set(
            {{QStringLiteral("MAPSTICK"), stickDir.path(), QStringLiteral("FAT32"), 64'000'000'000, 64'000'000'000}});
        auto *home = show(new HomePage(screens.context()));
        // Three moves lead from the vehicle step past update and stick to the last step, where the
        // download and copy areas are.
        for (int i = 0; i < 3; ++i)
            screens.stepper.next();
        waitFor([&] {
            QProgressBar *bar = barIn(QStringLiteral("DownloadProgressWidget"));
            // An exact value can be awaited because the stalled server keeps the bar there:
            // 100,000 of 400,000 bytes show as 250, which the table expects to be read as 25.0%.
            // It cannot move on before the row is checked.
            return bar && bar->value() == 250;
        });
        return home;
    }

    // Gives null while the area is not visible, which lets downloading() poll it before the area
    // has appeared.
    QProgressBar *barIn(const QString &area)
    {
        QWidget *shown = findVisible(page, area);
        return shown ? shown->findChild<QProgressBar *>(QStringLiteral("progressBar")) : nullptr;
    }

    // The page at the end, once the first vehicle's update is on the stick.
    ProcessCompletedPage *completed()
    {
        screens.loadLocalAccount();
        screens.chooseVehicle(touring);
        screens.chooseUpdate(0);
        screens.views.toggleUsbSelection(stick());
        for (int i = 0; i < 3; ++i)
            screens.stepper.next();
        // No download or copy runs here: the finished flags are set directly, in the order the
        // real steps would set them, before the page is built.
        screens.views.finishDownload();
        screens.views.finishCopy();
        return show(new ProcessCompletedPage(screens.context(), {}));
    }
};

using Reach = std::function<QWidget *(Screens &)>;

// The screen reader's node of the widget reached, once its window shows; none
// when nothing was reached.
QAccessibleInterface *reachedNode(Screens &s, const Reach &reach)
{
    // Reaching comes first because it is what shows the window; only then can exposure be awaited.
    // The node belongs to Qt and is valid only while the widget lives, so callers keep their
    // Screens alive and never delete the node.
    QWidget *widget = reach(s);
    if (!widget || !QTest::qWaitForWindowExposed(&s.window))
        return nullptr;
    return QAccessible::queryAccessibleInterface(widget);
}

// Takes an int because the table stores roles as int. A value outside the enum gives an empty
// name.
QString roleName(int role)
{
    return QString::fromLatin1(QMetaEnum::fromType<QAccessible::Role>().valueToKey(role));
}

// The states the table names, by name.
QMap<QString, bool> statesByName(const QAccessible::State &state)
{
    // The states are one-bit fields, hence the explicit conversions. A row can only name states
    // listed here, as controls() rejects others. The map sorts by name, which keeps dumps in a
    // stable order.
    return {{"checkable", bool(state.checkable)}, {"checked", bool(state.checked)},
            {"disabled", bool(state.disabled)},   {"selectable", bool(state.selectable)},
            {"selected", bool(state.selected)},   {"expandable", bool(state.expandable)},
            {"expanded", bool(state.expanded)},   {"collapsed", bool(state.collapsed)},
            {"invisible", bool(state.invisible)}, {"modal", bool(state.modal)},
            {"focusable", bool(state.focusable)}, {"busy", bool(state.busy)}};
}

// Lists only the states that hold, sorted: a chosen card that can take focus gives "checkable
// checked focusable".
QString statesOf(const QAccessible::State &state)
{
    const QMap<QString, bool> states = statesByName(state);
    QStringList set;
    for (auto it = states.cbegin(); it != states.cend(); ++it)
        if (it.value())
            set << it.key();
    return set.join(' ');
}

// The tree a screen reader walks, one node a line, indented by depth: role,
// name, value and states. Nodes it passes over (hidden ones, decoration) are
// left out, and so are nameless plain containers, whose children stand in
// their place.
void describe(QAccessibleInterface *node, int depth, QStringList &lines)
{
    // Returning before the loop drops the whole subtree, not just this node, so the children of a
    // hidden panel are not printed either.
    if (node->state().invisible)
        return;
    // Client is the role of a plain widget. One with a name is kept, because a screen reader has
    // something to say for it.
    const bool container = node->role() == QAccessible::Client && node->text(QAccessible::Name).isEmpty();
    if (!container) {
        // Empty parts are left out. A download bar at depth 2 starts with four spaces and reads
        // ProgressBar "Downloading map update" = 25.0%, followed by its states if it has any.
        QString line = QString(depth * 2, ' ') + roleName(node->role());
        if (const QString name = node->text(QAccessible::Name); !name.isEmpty())
            line += " \"" + name + '"';
        if (const QString value = node->text(QAccessible::Value); !value.isEmpty())
            line += " = " + value;
        if (const QString description = node->text(QAccessible::Description); !description.isEmpty())
            line += " (" + description + ')';
        if (const QString states = statesOf(node->state()); !states.isEmpty())
            line += " [" + states + ']';
        lines << line;
    }
    // Children of a skipped container keep its depth, so the indentation counts only printed
    // nodes.
    for (int i = 0; i < node->childCount(); ++i)
        describe(node->child(i), container ? depth : depth + 1, lines);
}

QString tree(QWidget *window)
{
    QStringList lines;
    describe(QAccessible::queryAccessibleInterface(window), 0, lines);
    return lines.join('\n');
}

// Every node below, hidden ones included.
void collect(QAccessibleInterface *node, QList<QAccessibleInterface *> &nodes)
{
    // The node itself comes first, then its children in order. Not stopping at invisible nodes
    // matters: the decorative glyph row looks for such a node, and the glyph test has to check
    // hidden ones too.
    nodes << node;
    for (int i = 0; i < node->childCount(); ++i)
        collect(node->child(i), nodes);
}

bool privateUse(const QString &text)
{
    // Covers the private use block of the basic plane, U+E000 to U+F8FF. Static, so the pattern is
    // built once although it is matched against three texts of each node.
    static const QRegularExpression glyph(QStringLiteral("[\\x{E000}-\\x{F8FF}]"));
    return glyph.match(text).hasMatch();
}

// Turns a literal into a pattern for the name column. Without escaping, the question mark in
// "Cancel the download?" would make the letter before it optional; without the anchors, "Close"
// would also match inside a longer name.
QString exactly(const QString &text)
{
    return QRegularExpression::anchoredPattern(QRegularExpression::escape(text));
}

} // namespace

// Lets the table store a Reach in a QVariant.
Q_DECLARE_METATYPE(Reach)

class TestAccessibilityTree : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the other tests and points the standard paths at test locations, so the
    // user's own settings and files are not touched.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // One row per kind of control: its role, its name (a pattern for the
    // whole), its description, its value where it has one, the states that
    // must hold ("checked") or must not ("!checked"), and the container a
    // screen reader names it within.
    void controls_data()
    {
        QTest::addColumn<Reach>("reach");
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("value"); // null: none asked
        QTest::addColumn<QStringList>("states");
        QTest::addColumn<int>("withinRole"); // 0: none asked
        QTest::addColumn<QString>("withinName");

        // A null string, which controls() tells apart from an empty one to skip the value check.
        // The description column has no such exception: "" there demands an empty description.
        const QString none;
        // The pattern lets the name end after the VIN or go on after a comma, so further details
        // on the card do not break the row.
        QTest::newRow("vehicle card, chosen") << Reach([](Screens &s) {
            s.home();
            click(s.card("vehicleCard_0"));
            return s.card("vehicleCard_0");
        }) << int(QAccessible::RadioButton) << "^ORVO Orvo 3 Touring, VIN: WORV3GF05NK482913(, .*)?$"
                                              << "" << none
                                              << QStringList{"checkable", "checked", "focusable", "!disabled"}
                                              << int(QAccessible::Grouping) << "Vehicle";
        // The update card belongs to the second step, which needs a chosen vehicle, so the row
        // walks there as a user would.
        QTest::newRow("update card, chosen") << Reach([](Screens &s) {
            s.home();
            click(s.card("vehicleCard_0"));
            s.next();
            click(s.card("mapCard_0"));
            return s.card("mapCard_0");
        }) << int(QAccessible::RadioButton) << "^Navigation Map EUROPE 2025-10, .+"
                                             << "" << none << QStringList{"checkable", "checked", "!disabled"}
                                             << int(QAccessible::Grouping) << "Map";
        // The spare stick is plugged in, so none is chosen in advance and the card stays enabled
        // and unchecked.
        QTest::newRow("stick card, one of two, not chosen")
            << Reach([](Screens &s) { return s.stickCard(true); }) << int(QAccessible::RadioButton)
            << "^MAPSTICK, Ready to use, .+"
            << "" << none << QStringList{"checkable", "!checked", "focusable", "!disabled"}
            << int(QAccessible::Grouping) << "USB stick";
        // The only stick is chosen for the user and cannot be chosen again.
        QTest::newRow("stick card, the only one") << Reach([](Screens &s) { return s.stickCard(false); })
                                                  << int(QAccessible::RadioButton) << "^MAPSTICK, Ready to use, .+"
                                                  << "" << none << QStringList{"checkable", "checked", "disabled"}
                                                  << int(QAccessible::Grouping) << "USB stick";
        // The open tab must report itself as selected and not as checked as well; a tab that
        // reported both would fail here.
        QTest::newRow("panel tab, shown")
            << Reach([](Screens &s) { return find(s.panel("settingsButton", "settingsPanel"), "downloadsTab"); })
            << int(QAccessible::PageTab) << exactly("Downloads") << "" << none
            << QStringList{"selectable", "selected", "!checkable", "!checked"} << int(QAccessible::PageTabList)
            << "Settings";
        QTest::newRow("panel tab, other")
            << Reach([](Screens &s) { return find(s.panel("settingsButton", "settingsPanel"), "supportTab"); })
            << int(QAccessible::PageTab) << exactly("Support") << "" << none << QStringList{"selectable", "!selected"}
            << int(QAccessible::PageTabList) << "Settings";
        // Any text ending in a question mark passes, so the row does not depend on the wording of
        // the first question.
        QTest::newRow("FAQ question, closed")
            << Reach([](Screens &s) {
                   QWidget *help = s.panel("helpButton", "helpPanel");
                   return help->findChildren<FAQWidget *>().first()->questionButton();
               })
            << int(QAccessible::Button) << ".+\\?$"
            << "" << none << QStringList{"expandable", "collapsed", "!expanded", "!checkable"} << 0 << "";
        // One click must swap collapsed for expanded; the row refuses a button that reports both.
        QTest::newRow("FAQ question, open") << Reach([](Screens &s) {
            QWidget *help = s.panel("helpButton", "helpPanel");
            QAbstractButton *question = help->findChildren<FAQWidget *>().first()->questionButton();
            click(question);
            return question;
        }) << int(QAccessible::Button) << ".+\\?$"
                                            << "" << none << QStringList{"expandable", "expanded", "!collapsed"} << 0
                                            << "";
        QTest::newRow("keep-files switch, on")
            << Reach([](Screens &s) { return find(s.panel("settingsButton", "settingsPanel"), "keepFilesToggle"); })
            << int(QAccessible::CheckBox) << exactly("Keep downloaded files") << "" << none
            << QStringList{"checkable", "checked", "focusable"} << 0 << "";
        // The switch is on in a new fixture, so one click turns it off. Waiting for keepDownload()
        // to become false makes sure the click has reached the setting before the state is read.
        QTest::newRow("keep-files switch, off") << Reach([](Screens &s) {
            auto *toggle = find<QAbstractButton>(s.panel("settingsButton", "settingsPanel"), "keepFilesToggle");
            click(toggle);
            waitFor([&] { return !s.screens.tallo->keepDownload(); });
            return toggle;
        }) << int(QAccessible::CheckBox) << exactly("Keep downloaded files")
                                                << "" << none << QStringList{"checkable", "!checked"} << 0 << "";
        // The copy waits for the stalled download, so its bar stays unstarted while the row is
        // checked. Its value is the words "Not started", not a percentage.
        QTest::newRow("progress bar, copy not started") << Reach([](Screens &s) {
            s.downloading();
            return s.barIn("CopyStandbyWidget");
        }) << int(QAccessible::ProgressBar) << exactly("Copy to USB stick \"MAPSTICK\"")
                                                        << ""
                                                        << "Not started" << QStringList{"!busy"} << 0 << "";
        QTest::newRow("progress bar, download running") << Reach([](Screens &s) {
            s.downloading();
            return s.barIn("DownloadProgressWidget");
        }) << int(QAccessible::ProgressBar) << exactly("Downloading map update")
                                                        << ""
                                                        << "25.0%" << QStringList{"!busy"} << 0 << "";
        // Opened by cancelling while the download is held, and looked up from the window instead
        // of the page.
        QTest::newRow("dialog") << Reach([](Screens &s) {
            s.downloading();
            click(findVisible(s.page, "cancelButton"));
            return findVisible(&s.window, "cancelDownloadDialog");
        }) << int(QAccessible::Dialog)
                                << exactly("Cancel the download?") << "" << none << QStringList{"modal"} << 0 << "";
        // The empty description matters: a tooltip that already serves as the name must not be
        // read out a second time as a description.
        QTest::newRow("icon button with its name as tooltip") << Reach([](Screens &s) {
            s.downloading();
            click(findVisible(s.page, "cancelButton"));
            return find(findVisible(&s.window, "cancelDownloadDialog"), "dialogCloseButton");
        }) << int(QAccessible::Button) << exactly("Close") << ""
                                                              << none << QStringList{"focusable"}
                                                              << int(QAccessible::Dialog) << "Cancel the download?";
        QTest::newRow("app bar button with its name as tooltip")
            << Reach([](Screens &s) { return find(s.welcome(), "helpButton"); }) << int(QAccessible::Button)
            << exactly("Help") << "" << none << QStringList{"focusable"} << 0 << "";
        QTest::newRow("page heading") << Reach([](Screens &s) { return find(s.completed(), "finalCongratulations"); })
                                      << int(QAccessible::Heading) << exactly("All done!") << "" << none
                                      << QStringList{"!invisible"} << 0 << "";
        QTest::newRow("panel heading") << Reach([](Screens &s) {
            return find(s.panel("settingsButton", "settingsPanel"), "panelTitle");
        }) << int(QAccessible::Heading) << exactly("Settings")
                                       << "" << none << QStringList{"!invisible"} << 0 << "";
        // The node exists in the tree but must be marked invisible and have no name, which is what
        // makes a screen reader pass over it.
        QTest::newRow("decorative glyph") << Reach([](Screens &s) {
            return find(s.completed(), "DontRemoveUSBWarningMessage")->findChild<IconLabel *>();
        }) << int(QAccessible::Graphic) << "^$"
                                          << "" << none << QStringList{"invisible"} << 0 << "";
        // This button is looked up on the update step, hence the choice of a vehicle and the move
        // onwards.
        QTest::newRow("VIN button") << Reach([](Screens &s) {
            s.home();
            click(s.card("vehicleCard_0"));
            s.next();
            return find(s.page, "historyVin");
        }) << int(QAccessible::Button)
                                    << exactly("VIN: WORV3GF05NK482913") << "" << none
                                    << QStringList{"focusable", "!invisible"} << 0 << "";
        QTest::newRow("vehicle picture") << Reach([](Screens &s) { return find(s.completed(), "carImage"); })
                                         << int(QAccessible::Graphic) << exactly("ORVO Orvo 3 Touring") << "" << none
                                         << QStringList{"!invisible"} << 0 << "";
        // The name is the current language and the description says what the button is for.
        // Together with the next row this shows that both follow the language set.
        QTest::newRow("language button") << Reach([](Screens &s) { return find(s.welcome(), "languageButton"); })
                                         << int(QAccessible::Button) << exactly("English") << "Language" << none
                                         << QStringList{"focusable"} << 0 << "";
        QTest::newRow("language button in German")
            << Reach([](Screens &s) { return find(s.welcome("de"), "languageButton"); }) << int(QAccessible::Button)
            << exactly("Deutsch") << "Sprache" << none << QStringList{"focusable"} << 0 << "";
    }

    void controls()
    {
        QFETCH(Reach, reach);
        QFETCH(int, role);
        QFETCH(QString, name);
        QFETCH(QString, description);
        QFETCH(QString, value);
        QFETCH(QStringList, states);
        QFETCH(int, withinRole);
        QFETCH(QString, withinName);
        // Declared in the test body so that the widget, and with it the node, outlives the checks
        // below.
        Screens s;
        QAccessibleInterface *node = reachedNode(s, reach);
        QVERIFY(node);
        // Taken before the checks, so that a wrong role or a lacking container can be reported
        // together with the whole tree.
        const QString dump = tree(&s.window);
        QVERIFY2(node->role() == role, qPrintable(roleName(node->role()) + '\n' + dump));
        // Finds the pattern anywhere in the name; rows that mean the whole name bring their own
        // anchors.
        QVERIFY2(QRegularExpression(name).match(node->text(QAccessible::Name)).hasMatch(),
                 qPrintable(node->text(QAccessible::Name)));
        QCOMPARE(node->text(QAccessible::Description), description);
        if (!value.isNull()) {
            QCOMPARE(node->text(QAccessible::Value), value);
            // Not started is no value at all, not the full bar it is drawn as.
            QAccessibleValueInterface *values = node->valueInterface();
            QVERIFY(values);
            // Position of the value within its range, from 0 to 1. A bar at a quarter of its range
            // gives 0.25, printed as 25.0%, so the number and the spoken text must agree.
            const double shown = (values->currentValue().toDouble() - values->minimumValue().toDouble())
                               / (values->maximumValue().toDouble() - values->minimumValue().toDouble());
            // "Not started" has no number in it, so the numeric value must then be at its minimum,
            // 0.0%.
            QCOMPARE(QString::number(shown * 100.0, 'f', 1) + '%', value == "Not started" ? "0.0%" : value);
        }
        for (const QString &state : states) {
            // A leading ! asks for the opposite: "!checked" gives wanted as false and looks up
            // "checked".
            const bool wanted = !state.startsWith('!');
            const QMap<QString, bool> held = statesByName(node->state());
            // Needed because value() returns false for an unknown key: a misspelt state with a
            // leading ! would otherwise pass unnoticed.
            QVERIFY2(held.contains(wanted ? state : state.mid(1)), qPrintable(state));
            QVERIFY2(held.value(wanted ? state : state.mid(1)) == wanted,
                     qPrintable(state + " in [" + statesOf(node->state()) + ']'));
        }
        // Climbs to the nearest ancestor with the role asked for and compares only that one's
        // name. Without such an ancestor the loop ends on null and the dump is shown.
        if (withinRole) {
            QAccessibleInterface *container = node->parent();
            while (container && container->role() != withinRole)
                container = container->parent();
            QVERIFY2(container, qPrintable(dump));
            QCOMPARE(container->text(QAccessible::Name), withinName);
        }
        // Reached from the window, as a screen reader reaches it.
        QList<QAccessibleInterface *> nodes;
        // Comparing pointers works because Qt caches one interface per object, so walking down the
        // tree meets the very node that was queried directly.
        collect(QAccessible::queryAccessibleInterface(&s.window), nodes);
        QVERIFY(nodes.contains(node));
    }

    // A button is read once, by its name: the labels and glyphs it is drawn
    // with are not its children in the tree.
    void aButtonIsReadOnce_data()
    {
        // Each row is a control drawn from several parts, such as text with an icon, which could
        // show up as extra children.
        QTest::addColumn<Reach>("reach");
        QTest::newRow("language button") << Reach([](Screens &s) { return find(s.welcome(), "languageButton"); });
        QTest::newRow("link with an icon")
            << Reach([](Screens &s) { return find(s.completed(), "InstallationInstructionsButton"); });
        QTest::newRow("vehicle card") << Reach([](Screens &s) {
            s.home();
            return s.card("vehicleCard_0");
        });
    }

    void aButtonIsReadOnce()
    {
        QFETCH(Reach, reach);
        Screens s;
        QAccessibleInterface *node = reachedNode(s, reach);
        QVERIFY(node);
        // Children that are merely hidden would count too, so the parts must be absent from the
        // tree altogether.
        QCOMPARE(node->childCount(), 0);
    }

    // No node anywhere holds an icon font's private-use character, and every
    // picture without a name is left out of what a screen reader presents.
    void noGlyphReachesTheScreenReader_data()
    {
        // The widget returned only has to be non-null here; the test searches the whole window,
        // not just that widget.
        QTest::addColumn<Reach>("reach");
        QTest::newRow("welcome page") << Reach([](Screens &s) { return s.welcome(); });
        QTest::newRow("settings panel") << Reach([](Screens &s) { return s.panel("settingsButton", "settingsPanel"); });
        // The link unfolds the answers, so their contents are on show when the nodes are gathered.
        QTest::newRow("help panel, every answer shown") << Reach([](Screens &s) {
            QWidget *help = s.panel("helpButton", "helpPanel");
            click(find(help, "showHideLink"));
            return help;
        });
        QTest::newRow("vehicle step") << Reach([](Screens &s) {
            s.home();
            click(s.card("vehicleCard_0"));
            return s.page.data();
        });
        // Returns the page although the dialog is what was opened last; searching from the window
        // takes in both.
        QTest::newRow("download step with a question") << Reach([](Screens &s) {
            s.downloading();
            click(findVisible(s.page, "cancelButton"));
            return s.page.data();
        });
        QTest::newRow("completion page") << Reach([](Screens &s) { return s.completed(); });
    }

    void noGlyphReachesTheScreenReader()
    {
        QFETCH(Reach, reach);
        Screens s;
        QVERIFY(reach(s));
        QVERIFY(QTest::qWaitForWindowExposed(&s.window));
        QList<QAccessibleInterface *> nodes;
        collect(QAccessible::queryAccessibleInterface(&s.window), nodes);
        // Problems are gathered instead of failing at the first, so one run names them all.
        QStringList problems;
        int glyphs = 0;
        for (QAccessibleInterface *node : nodes) {
            for (QAccessible::Text text : {QAccessible::Name, QAccessible::Description, QAccessible::Value})
                if (privateUse(node->text(text)))
                    problems << roleName(node->role()) + " holds a glyph: " + node->object()->objectName();
            // A picture needs either a name or the invisible state; one with neither would be
            // announced without saying what it is.
            if (node->role() == QAccessible::Graphic && node->text(QAccessible::Name).isEmpty()
                && !node->state().invisible)
                problems << "unnamed picture shown: " + node->object()->objectName();
            // Adds one for each node that belongs to an IconLabel. Without this count, a page
            // whose icons had vanished from the tree would pass with nothing checked.
            glyphs += qobject_cast<IconLabel *>(node->object()) != nullptr;
        }
        QVERIFY(glyphs > 0); // the page has some to leave out
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n') + '\n' + tree(&s.window)));
        // Prints the tree on request, and only for a row that passed, since a failed check above
        // has already returned.
        if (qEnvironmentVariableIsSet("MIVRA_PRINT_ACCESSIBILITY_TREE"))
            qDebug().noquote() << '\n' + tree(&s.window);
    }
};

// Starts a full widget application, which the pages and the main window need.
QTEST_MAIN(TestAccessibilityTree)
#include "test_accessibility_tree.moc"
