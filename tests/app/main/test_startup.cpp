#include "coro_test.h"
#include "controllers/incoming_links.h"
#include "fake_connectivity_source.h"
#include "fake_proxy_channel.h"
#include "log_collector.h"
#include "main/brand_icon.h"
#include "main/close_event_listener.h"
#include "main/url_scheme_registration.h"
#include "main/startup.h"
#include "memory_credential_store.h"
#include "recording_metrics_service.h"
#include "screen_context.h"
#include "utils/keep_awake_lock.h"
#include "providers/xelo_provider.h"
#include "service/auth_service/api_tesk_service.h"
#include "service/network_connectivity_service.h"
#include "test_certificates.h"
#include "test_files.h"

#include <QAbstractButton>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// xdg-mime, where there is one, makes the desktop entry the default handler
// beside the start-up, writing into the test's home folder.
bool registrationDone()
{
    // Looks for QProcess objects owned by the application, so it is also true when none was
    // started. Tests wait for it while their temporary home still exists, as the process writes
    // there.
    return QCoreApplication::instance()->findChildren<QProcess *>().isEmpty();
}

// The window and the registry are declared before startup, which is built on references to them;
// members go in reverse order, so both outlive it. The callbacks in the options capture this
// fixture.
struct Fixture
{
    // Holds the settings under "data" and the default download folder. Being the first member, it
    // is removed last.
    QTemporaryDir dir;
    MainWindow window{QStringLiteral("ORVO Download Manager")};
    std::unique_ptr<ServiceRegistry> registry;
    std::unique_ptr<Startup> startup;
    // Counts the calls of the country callback, so a test can tell that start-up did not ask at
    // all from an answer that went unused.
    int countryQuestions = 0;
    QStringList messages; // title and text of each message start-up showed
    // Kept here as well as in the service, so a test can emit a change of connectivity while the
    // program runs.
    std::shared_ptr<FakeConnectivitySource> connectivity = std::make_shared<FakeConnectivitySource>();

    Fixture(const QString &environment, const QString &country = {}, bool singleInstance = false)
    {
        registry = std::make_unique<ServiceRegistry>(environment);
        StartupOptions options;
        options.environment = environment;
        options.brand = QStringLiteral("ORVO");
        options.paths = AppPaths(dir.path());
        options.downloadFolder = dir.filePath("Downloads");
        options.boxStore = std::make_shared<BoxStore>(std::make_shared<MemoryCredentialStore>());
        options.xeloProvider = std::make_shared<XeloProvider>(TestCertificates::get().trustedRoot,
                                                              std::make_shared<FakeProxyChannel>());
        // A coroutine lambda reads its captures from the closure, not from its own frame. This one
        // returns without suspending; with a co_await added, the closure would have to live until
        // the coroutine ends.
        options.countryCode = [this, country]() -> QCoro::Task<QString> {
            ++countryQuestions;
            co_return country;
        };
        // Called by start-up and not here. The look-up address is on this machine, so no test
        // depends on a network.
        options.connectivity = [this] {
            return std::make_shared<NetworkConnectivityService>(registry->get<HttpClient>(), connectivity,
                                                                QStringLiteral("http://127.0.0.1:9/ip"));
        };
        options.initLogging = false;
        // Off by default, so that most fixtures neither hand over to a running copy nor hold a
        // socket. Only the test of the second start turns it on.
        options.singleInstance = singleInstance;
        // Start-up must not register the scheme for the account running the tests;
        // registerUrlScheme has tests of its own with a temporary home.
        options.registerScheme = false;
        // Adds two entries a message, title then text, so a size of 2 means one message.
        options.showError = [this](const QString &title, const QString &text) { messages << title << text; };
        startup = std::make_unique<Startup>(window, *registry, options);
    }
};

// How many pixels of the picture are not transparent.
int inkOf(const QImage &picture)
{
    // Each comparison adds 0 or 1, so a faint edge pixel counts as much as a solid one.
    int ink = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            ink += qAlpha(picture.pixel(x, y)) > 0;
    return ink;
}

// Gives the first line with this beginning, or -1. Paths and other endings that vary can be left
// out of the pattern.
int indexOf(const QStringList &lines, const QString &start)
{
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].startsWith(start))
            return i;
    return -1;
}

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    // Has to come before any fixture, since the places for sockets and settings are looked up from
    // these values.
    void initTestCase()
    {
        // Local sockets of this run live in a folder of their own.
        static QTemporaryDir sockets;
        // Qt takes its temporary folder from TMPDIR. The program started by
        // secondStartHandsOverItsLink gets a copy of this environment, so it sees the same value.
        // The folder is static because it has to outlive this slot.
        qputenv("TMPDIR", sockets.path().toLocal8Bit());
        // In test mode the writable locations lie in a test folder below the home folder and
        // XDG_DATA_HOME is ignored, so tests can redirect them by changing HOME alone.
        QStandardPaths::setTestModeEnabled(true);
    }

    // Only the remote environment asks for the country; the other rows expect 0 questions although
    // the fixture has an answer ready.
    void sequence_data()
    {
        QTest::addColumn<QString>("environment");
        QTest::addColumn<QString>("route");
        QTest::addColumn<int>("countryQuestions");
        QTest::newRow("remote") << "remote"
                                << "/welcomePage" << 1;
        QTest::newRow("engineering") << "engineering"
                                     << "/engineeringPage" << 0;
        QTest::newRow("local") << "local"
                               << "/welcomePage" << 0;
    }

    void sequence()
    {
        QFETCH(QString, environment);
        QFETCH(QString, route);
        QFETCH(int, countryQuestions);
        Fixture f(environment, "HK");
        LogCollector logs;
        QVERIFY(await(f.startup->run()));
        QCOMPARE(f.startup->initialRoute(), route);
        QCOMPARE(f.countryQuestions, countryQuestions);
        // The registry hands out the AuthService interface, so the cast is what reveals which
        // implementation was put in.
        if (environment == "remote")
            QVERIFY(std::dynamic_pointer_cast<ApiTeskService>(f.registry->get<AuthService>()));
        QVERIFY(f.window.isVisible());
        QCOMPARE(f.window.windowTitle(), QStringLiteral("ORVO Download Manager"));
        // The logo in the title bar and the task switcher, matched to the desktop entry.
        QCOMPARE(f.window.windowIcon().pixmap(64).toImage(), brandIcon("ORVO").pixmap(64).toImage());
        QCOMPARE(QGuiApplication::windowIcon().pixmap(64).toImage(), brandIcon("ORVO").pixmap(64).toImage());
        QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("com.orvo.mivra"));

        // The lines of the awaited steps come in their order.
        QTRY_VERIFY(logs.lines().filter("Package Info").size() == 1);
        // Copied once the package line is in. That line is waited for and has no place in the
        // order below, because it is not tied to the awaited steps.
        const QStringList lines = logs.lines();
        const QList<int> order{indexOf(lines, "INFO Main - ORVO Download Manager"),
                               indexOf(lines, "INFO Main - Default download path: "),
                               indexOf(lines, "INFO Main - Default keepFilesOption: true"),
                               indexOf(lines, "INFO Main - Current design system: Brivo"),
                               indexOf(lines, "INFO Main - Started on " + route)};
        // Each line must be present and come after the one before it. Positions 2, 5, 4 would fail
        // at the third entry, and a missing line fails by its -1. The message gives the index of
        // the entry at fault.
        for (int i = 0; i < order.size(); ++i)
            QVERIFY2(order[i] >= 0 && (i == 0 || order[i] > order[i - 1]), qPrintable(QString::number(i)));
        if (environment == "remote")
            QVERIFY(indexOf(lines, "INFO injector - CN dependencies set for country code: HK") < order[1]);
    }

    // A region chosen on the engineering page switches the registry and gives
    // the pages made after it the region's download controller.
    void engineeringRegionChoice()
    {
        Fixture f("engineering");
        QVERIFY(await(f.startup->run()));
        // A reference, so the reads after switchRegion see the changed context and not an earlier
        // copy.
        const AppContext &context = f.startup->app()->context();
        // Kept just to compare addresses. Do not use it to reach the controller after the switch.
        DownloadController *before = context.downloadController;
        QCOMPARE(context.currentRegion(), QStringLiteral("EMEA"));
        LogCollector logs;
        context.switchRegion("KR");
        QVERIFY(logs.contains("INFO injector - KR dependencies set for country code: KR"));
        QCOMPARE(context.currentRegion(), QStringLiteral("KR"));
        // The context and the registry must hand out the same object, otherwise pages would work
        // with a controller the registry no longer knows.
        QCOMPARE(context.downloadController, f.registry->get<DownloadController>().get());
        QVERIFY(context.downloadController != before);
    }

    void brandIconIsTheLogo_data()
    {
        QTest::addColumn<QString>("brand");
        QTest::newRow("ORVO") << "ORVO";
        QTest::newRow("YEMO") << "YEMO";
        QTest::newRow("ZIREVAVOZUZ") << "ZIREVAVOZUZ";
    }

    void brandIconIsTheLogo()
    {
        QFETCH(QString, brand);
        const QIcon icon = brandIcon(brand);
        // The smallest and the largest size are asked for by name, since an icon would scale a
        // picture down to a missing size without complaint.
        QVERIFY(icon.availableSizes().contains(QSize(16, 16)));
        QVERIFY(icon.availableSizes().contains(QSize(256, 256)));
        const QImage picture = icon.pixmap(256).toImage();
        // The whole logo, centred: well filled, transparent in the corners.
        QVERIFY2(inkOf(picture) > 256 * 256 / 4, qPrintable(QString::number(inkOf(picture))));
        QCOMPARE(qAlpha(picture.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(picture.pixel(255, 255)), 0);
        // Tells the brands apart: ORVO is compared with YEMO, the two others with ORVO. One
        // picture used for all would fail here.
        QVERIFY(picture != brandIcon(brand == "ORVO" ? "YEMO" : "ORVO").pixmap(256).toImage());
    }

    // Writes a real entry and icon into a temporary home and reads both back.
    void desktopEntryShowsTheLogo()
    {
        QTemporaryDir home;
        const QByteArray realHome = qgetenv("HOME");
        qputenv("HOME", home.path().toLocal8Bit());
        registerUrlScheme("com.yemo.mivra", "/opt/mivra/mivra", brandIcon("YEMO"));
        // The locations are worked out anew at each call, so they have to be read while HOME still
        // points to the temporary folder.
        const QString applications = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
        const QString icons = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        QTRY_VERIFY_WITH_TIMEOUT(registrationDone(), 20000);
        qputenv("HOME", realHome);
        // Shows that the redirection worked and the entry went to the temporary home.
        QVERIFY(applications.startsWith(home.path()));

        QFile entry(applications + "/com.yemo.mivra.desktop");
        QVERIFY(entry.open(QIODevice::ReadOnly));
        const QByteArray text = entry.readAll();
        // The line breaks on both sides make this match a whole line and not part of a longer
        // value.
        QVERIFY2(text.contains("\nIcon=com.yemo.mivra\n"), text.constData());
        QVERIFY(text.contains("\nExec=/opt/mivra/mivra %u\n"));
        const QImage picture(icons + "/icons/hicolor/256x256/apps/com.yemo.mivra.png");
        QCOMPARE(picture.size(), QSize(256, 256));
        // The PNG and the pixmap may store their pixels in different formats, which QImage's
        // comparison would take for a difference. Both are brought to one format first.
        QCOMPARE(picture.convertToFormat(QImage::Format_ARGB32),
                 brandIcon("YEMO").pixmap(256).toImage().convertToFormat(QImage::Format_ARGB32));
    }

    // The browser hands the sign-in link to the entry's command through GIO
    // or xdg-open; xdg-open runs only a program path without quotes.
    void desktopEntryCommand_data()
    {
        // Two rules stack up in the expected text. Inside quotes a backslash goes before special
        // characters, and then the entry file doubles each backslash. The C++ literals double them
        // once more.
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("exec");
        QTest::newRow("plain path, unquoted") << "/opt/mivra/mivra"
                                              << "/opt/mivra/mivra %u";
        QTest::newRow("blank") << "/home/ana/Mivra Maps/mivra"
                               << "\"/home/ana/Mivra Maps/mivra\" %u";
        // Each inner quote becomes \" by the quoting rule and \\" in the file. The outer quotes
        // stay as they are.
        QTest::newRow("double quote") << "/home/ana/say \"hi\"/mivra"
                                      << "\"/home/ana/say \\\\\"hi\\\\\"/mivra\" %u";
        // The dollar sign becomes \$ and then \\$ in the file, and the backtick goes the same way.
        QTest::newRow("dollar and backtick") << "/srv/a$b`c/mivra"
                                             << "\"/srv/a\\\\$b\\\\`c/mivra\" %u";
        // One backslash becomes two by the quoting rule and four in the file, hence eight in the
        // literal.
        QTest::newRow("backslash") << "/srv/back\\slash/mivra"
                                   << "\"/srv/back\\\\\\\\slash/mivra\" %u";
        // A percent sign introduces field codes such as %u, so a literal one is doubled. It needs
        // no quotes, which keeps the path fit for xdg-open.
        QTest::newRow("percent") << "/srv/100%/mivra"
                                 << "/srv/100%%/mivra %u";
    }

    void desktopEntryCommand()
    {
        QFETCH(QString, program);
        QFETCH(QString, exec);
        QTemporaryDir home;
        const QByteArray realHome = qgetenv("HOME");
        qputenv("HOME", home.path().toLocal8Bit());
        registerUrlScheme("com.orvo.mivra", program, brandIcon("ORVO"));
        const QString applications = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
        QTRY_VERIFY_WITH_TIMEOUT(registrationDone(), 20000);
        qputenv("HOME", realHome);
        QFile entry(applications + "/com.orvo.mivra.desktop");
        QVERIFY(entry.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(entry.readAll());
        // The surrounding line breaks make the whole Exec line count, so stray quotes or missing
        // codes at either end fail too.
        QVERIFY2(text.contains("\nExec=" + exec + "\n"), qPrintable(text));
    }

    // A package installs the program in <prefix>/lib/<folder>/ and its entry in
    // <prefix>/share/applications/; only the program's own scheme counts.
    void installedEntryIsTheHandler_data()
    {
        QTest::addColumn<QString>("installedEntry"); // below the prefix, or ""
        QTest::addColumn<bool>("userEntry");
        QTest::newRow("own entry installed") << "share/applications/com.orvo.mivra.desktop" << false;
        QTest::newRow("another brand's entry") << "share/applications/com.yemo.mivra.desktop" << true;
        // The program lies in <prefix>/lib/, so its own entry would be in <prefix>/share/. One
        // below <prefix>/usr/ belongs to a different prefix and does not count.
        QTest::newRow("entry in another prefix") << "usr/share/applications/com.orvo.mivra.desktop" << true;
        QTest::newRow("none") << "" << true;
    }

    // Registers a program as if it were installed below a temporary prefix, then looks whether an
    // entry appeared in the user's own folder.
    void installedEntryIsTheHandler()
    {
        QFETCH(QString, installedEntry);
        QFETCH(bool, userEntry);
        QTemporaryDir prefix;
        // Only the folder is made. The program file itself is absent, so registration has to work
        // from its path.
        QVERIFY(QDir(prefix.path()).mkpath("lib/mivra-orvo"));
        if (!installedEntry.isEmpty()) {
            QVERIFY(QDir(prefix.path()).mkpath(QFileInfo(installedEntry).path()));
            // The entry stays empty: in the first row its mere presence in the right place is
            // enough to keep the user's folder untouched.
            QFile entry(prefix.filePath(installedEntry));
            QVERIFY(entry.open(QIODevice::WriteOnly));
        }
        QTemporaryDir home;
        const QByteArray realHome = qgetenv("HOME");
        qputenv("HOME", home.path().toLocal8Bit());
        registerUrlScheme("com.orvo.mivra", prefix.filePath("lib/mivra-orvo/mivra"), brandIcon("ORVO"));
        const QString applications = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
        const QString icons = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/icons";
        QTRY_VERIFY_WITH_TIMEOUT(registrationDone(), 20000);
        qputenv("HOME", realHome);
        QCOMPARE(QFile::exists(applications + "/com.orvo.mivra.desktop"), userEntry);
        // Entry and icons go together: either both are written for the user or neither is.
        QCOMPARE(QFile::exists(icons), userEntry);
    }

    // run() has already returned when the change comes, so the line shows that the watch goes on
    // after start-up.
    void connectivityIsWatchedForTheWholeRun()
    {
        Fixture f("local");
        LogCollector logs;
        QVERIFY(await(f.startup->run()));
        // The first status may come after run() ends, so it is awaited. The change below is
        // checked right after the emit, which means it must be handled within that call.
        QTRY_VERIFY(logs.contains("INFO NetworkConnectivityService - Connectivity status: 'wifi'"));
        emit f.connectivity->connectivityChanged(ConnectivityKind::none);
        QVERIFY(logs.contains("INFO NetworkConnectivityService - Connectivity status changed to 'none'"));
    }

    // Passes the store alone, with no download folder, and expects the saved path to be reported.
    void defaultsKeepASavedFolder()
    {
        QTemporaryDir dir;
        TalloService store(std::make_shared<BoxStore>(std::make_shared<MemoryCredentialStore>()), dir.path());
        await(store.init());
        await(store.setPath("/srv/maps"));
        LogCollector logs;
        await(Startup::setInitialDefaultSettings(&store));
        QVERIFY(logs.contains("INFO Main - Previously saved download path: /srv/maps"));
    }

    // Only the default folder may be created. A missing folder the user chose, perhaps on a drive
    // not plugged in, is reported and left missing.
    void downloadFolderDefaults_data()
    {
        QTest::addColumn<QString>("saved");   // in the test's folder; empty: none saved
        QTest::addColumn<bool>("existing");   // the saved folder is there
        QTest::addColumn<QString>("folder");  // the folder that must exist afterwards, or ""
        QTest::addColumn<QString>("missing"); // the folder that must still be missing, or ""
        QTest::addColumn<QString>("line");

        QTest::newRow("fresh account: default created") << "" << false << "Downloads"
                                                        << ""
                                                        << "INFO Main - Created the default download folder: ";
        // The saved path equals the default here, so the folder counts as the default one and is
        // made again.
        QTest::newRow("saved default gone: created again") << "Downloads" << false << "Downloads"
                                                           << ""
                                                           << "INFO Main - Created the default download folder: ";
        QTest::newRow("chosen folder gone: reported, not created")
            << "maps" << false << ""
            << "maps"
            << "WARNING Main - The saved download folder does not exist: ";
        QTest::newRow("chosen folder there") << "maps" << true << "maps"
                                             << ""
                                             << "INFO Main - Previously saved download path: ";
    }

    void downloadFolderDefaults()
    {
        QFETCH(QString, saved);
        QFETCH(bool, existing);
        QFETCH(QString, folder);
        QFETCH(QString, missing);
        QFETCH(QString, line);
        QTemporaryDir dir;
        // The settings go into "data", apart from the folders whose presence is checked.
        TalloService store(std::make_shared<BoxStore>(std::make_shared<MemoryCredentialStore>()), dir.filePath("data"));
        await(store.init());
        if (!saved.isEmpty()) {
            // Saving the path does not depend on the folder being there, which is how the rows
            // with a missing folder come about.
            await(store.setPath(dir.filePath(saved)));
            if (existing)
                QDir(dir.path()).mkdir(saved);
        }
        LogCollector logs;
        await(Startup::setInitialDefaultSettings(&store, dir.filePath("Downloads")));
        if (!folder.isEmpty())
            QVERIFY(QFileInfo(dir.filePath(folder)).isDir());
        if (!missing.isEmpty())
            QVERIFY(!QFileInfo::exists(dir.filePath(missing)));
        QVERIFY2(logs.lines().filter(line).size() == 1, qPrintable(logs.text()));
        // The saved choice survives even when its folder is missing. Without one, the default path
        // is what the store gives afterwards.
        QCOMPARE(await(store.getPath()), saved.isEmpty() ? dir.filePath("Downloads") : dir.filePath(saved));
        // A warning is allowed only in the row that expects one.
        QVERIFY(!logs.text().contains("WARNING") || line.startsWith("WARNING"));
    }

    // Whether a lock can be had depends on the machine, so both outcomes pass as long as isHeld()
    // agrees with acquire(). A refusal is logged exactly once, and release() must also work when
    // nothing is held.
    void keepAwakeLockNeverFails()
    {
        LogCollector logs;
        KeepAwakeLock lock;
        const bool held = lock.acquire();
        QCOMPARE(lock.isHeld(), held);
        if (!held)
            QCOMPARE(logs.lines().filter("INFO KeepAwakeLock - No keep-awake lock available").size(), 1);
        lock.release();
        QVERIFY(!lock.isHeld());
    }

    // The root is compared right after the language is set, so the rebuild has to happen within
    // that call. The metrics arrive later and are waited for.
    void languageChangeRebuildsTheRoot()
    {
        ScreenContext screens;
        auto metrics = std::make_shared<RecordingMetricsService>();
        MetricStreamService stream([metrics] { return metrics; });
        MivraApp root(stream, MivraApp::welcomeRoute, screens.context());
        QWidget *before = root.currentWidget();
        screens.translations.setLanguage("DE");
        QVERIFY(root.currentWidget() != before);
        QTRY_COMPARE(metrics->sent.size(), 2);
        QCOMPARE(metrics->sent[0].name(), QStringLiteral("mivra_language"));
        // The language was set as "DE", and the metric carries it in lower case.
        QCOMPARE(metrics->sent[1].value().toString(), QStringLiteral("de"));
    }

    void windowFitsTheScreen_data()
    {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QMargins>("frame");
        QTest::addColumn<QRect>("expected");
        const QMargins titleBar(1, 30, 1, 1);
        // With its frame the window needs 1024 + 2 by 614 + 31 pixels, 1026 x 645, which this
        // screen has. Size and position stay as asked.
        QTest::newRow("large screen") << QRect(0, 0, 1920, 1040) << titleBar << QRect(10, 10, 1024, 614);
        // 1280 x 800 at 125 %, with a 48-pixel task bar: 1024 x 602 logical pixels free.
        QTest::newRow("laptop at 125 %") << QRect(0, 0, 1024, 602) << titleBar << QRect(1, 30, 1022, 571);
        // The free area starts at y = 40, below the asked y = 10, yet the position is kept because
        // the size fits: 645 of 728 pixels in height.
        QTest::newRow("room below: placement left as asked")
            << QRect(0, 40, 1366, 728) << titleBar << QRect(10, 10, 1024, 614);
        // The right and bottom edges fall exactly on the limits, 10 + 1024 = 1034 and 10 + 614 =
        // 624, which still counts as fitting.
        QTest::newRow("no frame, exact fit") << QRect(0, 0, 1034, 624) << QMargins() << QRect(10, 10, 1024, 614);
    }

    // The calculation takes the screen as an argument, so no real screen of that size is needed.
    // All expected sizes are above the 600 x 400 passed last.
    void windowFitsTheScreen()
    {
        QFETCH(QRect, available);
        QFETCH(QMargins, frame);
        QFETCH(QRect, expected);
        QCOMPARE(MainWindow::fittedGeometry(QRect(10, 10, 1024, 614), available, frame, QSize(600, 400)), expected);
    }

    // Follows one window through closing without a guard, closing with it, and the program's own
    // close. Closing hides the window, so it is shown again before the next attempt.
    void closeGuard()
    {
        MainWindow window("ORVO Download Manager");
        WindowManager manager(&window);
        manager.addListener(std::make_shared<CloseEventListener>());
        manager.setMaximizable(false);
        manager.setResizable(false);
        window.show();
        QVERIFY(!(window.windowFlags() & Qt::WindowMaximizeButtonHint));
        // Equal limits are how a fixed size shows on the window.
        QCOMPARE(window.minimumSize(), window.maximumSize());

        LogCollector logs;
        int first = 0, second = 0;
        // The id is the handle for removing this listener later; the second one stays to the end,
        // so its id is not kept.
        const int firstId = manager.addCloseListener([&] { ++first; });
        manager.addCloseListener([&] { ++second; });
        QVERIFY(window.close()); // no guard: the listeners hear nothing
        window.show();
        QCOMPARE(first + second, 0);
        manager.setPreventClose(true);
        // The close is refused and the window stays, but both listeners and the CloseEventListener
        // hear of it.
        QVERIFY(!window.close());
        QVERIFY(window.isVisible());
        QVERIFY(logs.contains("INFO CloseEventListener - User clicked on exit."));
        QCOMPARE(first, 1);
        QCOMPARE(second, 1);
        manager.removeCloseListener(firstId);
        // After the removal just the second count rises, from 1 to 2.
        QVERIFY(!window.close());
        QCOMPARE(first, 1);
        QCOMPARE(second, 2);
        manager.close(); // the program's own close: the guard goes off first
        QVERIFY(!manager.isPreventClose());
        QVERIFY(!window.isVisible());
    }

    // The first copy runs in this process and the second is the real program, started with a
    // sign-in link as its argument.
    void secondStartHandsOverItsLink()
    {
        Fixture f("local", {}, true);
        LogCollector logs;
        QVERIFY(await(f.startup->run()));
        QSignalSpy links(&IncomingLinks::instance(), &IncomingLinks::linkReceived);

        QTemporaryDir home;
        QProcess second;
        // Starts from the environment of this process and changes the home and data folders, so
        // the second copy leaves the user's files alone. The offscreen platform lets it run
        // without a display.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", home.path());
        environment.insert("XDG_DATA_HOME", home.filePath("data"));
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        second.setProcessEnvironment(environment);
        second.start(QStringLiteral(MIVRA_PROGRAM), {"com.orvo.mivra://callback?code=C&state=S"});
        QVERIFY(second.waitForStarted());
        // Waits with the event loop running, because the first copy has to take the link and
        // answer meanwhile. QProcess::waitForFinished would block it.
        QTRY_VERIFY_WITH_TIMEOUT(second.state() == QProcess::NotRunning, 20000);
        QCOMPARE(second.exitCode(), 1);
        QTRY_COMPARE(links.size(), 1);
        QCOMPARE(links[0][0].toString(), QStringLiteral("com.orvo.mivra://callback?code=C&state=S"));
        // This collector sees the log of the first copy only, so the warning comes from the
        // running program.
        QVERIFY(logs.contains("WARNING Main - No second window allowed for instance: mivra-single-instance-orvo"));
    }

    // A damaged settings file is set aside and the program starts; one it may
    // not read is named in a message, and the start ends without a crash.
    void settingsFileTrouble_data()
    {
        QTest::addColumn<QString>("trouble");
        QTest::addColumn<bool>("starts");
        QTest::newRow("damaged") << "damaged" << true;
        QTest::newRow("closed to the user") << "closed" << false;
        QTest::newRow("a folder in its place") << "folder" << false;
    }

    // Puts the trouble in place before run(), as the settings are read during start-up.
    void settingsFileTrouble()
    {
        QFETCH(QString, trouble);
        QFETCH(bool, starts);
        Fixture f("local");
        // Has to be the folder that AppPaths derives from the fixture's directory; elsewhere the
        // prepared file would go unnoticed.
        const QString data = f.dir.filePath("data");
        const QString box = data + "/settings.box";
        QVERIFY(QDir().mkpath(data));
        if (trouble == "folder") {
            QVERIFY(QDir().mkpath(box));
        } else {
            QVERIFY(writeFile(box, "MVBX\x01"));
            if (trouble == "closed") {
                QVERIFY(QFile::setPermissions(box, QFileDevice::Permissions()));
                // Root can read the file despite its empty permissions, so the row would prove
                // nothing there and is skipped.
                if (QFile(box).open(QIODevice::ReadOnly))
                    QSKIP("this user reads any file");
            }
        }
        LogCollector logs;
        QCOMPARE(await(f.startup->run()), starts);
        // An error of the settings store must be handled by start-up itself and not end up in the
        // log as an uncaught one.
        for (const LogRecord &record : logs.records())
            QVERIFY2(!(record.message == "Uncaught error." && record.error && record.error->typeName.startsWith("Box")),
                     qPrintable(logs.text()));
        QCOMPARE(f.window.isVisible(), starts);
        if (starts) {
            QVERIFY(f.messages.isEmpty());
            // The pattern needs a dot and more after "settings.box", so it finds the file set
            // aside and not a fresh settings file.
            QCOMPARE(QDir(data).entryList({"settings.box.*"}).size(), 1);
            return;
        }
        QCOMPARE(f.startup->exitCode(), 1);
        // One message, made of its title and its text. The text names the file in the platform's
        // own notation.
        QCOMPARE(f.messages.size(), 2);
        QCOMPARE(f.messages[0], QStringLiteral("ORVO Download Manager"));
        QVERIFY2(f.messages[1].contains(QDir::toNativeSeparators(box)), qPrintable(f.messages[1]));
        QVERIFY(logs.lines().filter("SEVERE Main - The settings cannot be read: ").size() == 1);
    }

    void runningProgramOpensThePanels()
    {
        Fixture f("local");
        QVERIFY(await(f.startup->run()));
        QVERIFY(f.startup->faq());
        QCOMPARE(f.startup->faq()->totalFAQs(), 9);
        // Several widgets may share a name, some of them hidden, so the first visible one is
        // taken. Without any, the result is null.
        auto visible = [&](const QString &name) -> QWidget * {
            for (QWidget *widget : f.window.findChildren<QWidget *>(name))
                if (widget->isVisible())
                    return widget;
            return nullptr;
        };
        // The first pair is spelled out so that the type of the list can be deduced; the second
        // follows it.
        for (const auto &[button, panel] :
             {std::pair{"settingsButton", "settingsPanel"}, {"helpButton", "helpPanel"}}) {
            QTRY_VERIFY(visible(button));
            QWidget *open = visible(button);
            QTest::mouseClick(open, Qt::LeftButton);
            // Checked right after the click, so the panel has to open within the handler. The help
            // button is used next without closing the settings panel here.
            QVERIFY2(visible(panel), panel);
        }
    }
};

// Supplies main() with the application object the windows need. The moc output is included below
// because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(TestStartup)
#include "test_startup.moc"
