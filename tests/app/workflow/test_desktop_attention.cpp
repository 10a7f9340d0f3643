// What the desktop is told about the workflow's long work, on a private
// session bus (run under dbus-run-session) with a stand-in notification
// service and a listener for the launcher entry's signals.
#include "backend_download_controller.h"
#include "dbus_stand_in.h"
#include "fake_clock.h"
#include "scaled_timers.h"
#include "screen_context.h"
#include "test_backend.h"
#include "workflow/desktop_attention.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QRandomGenerator>
#include <QtTest>

namespace {

const QString vin = QStringLiteral("WORV3GF05NK482913");
// One name in several roles: the launcher entry's address, the notification's icon and its
// desktop-entry hint.
const QString entry = QStringLiteral("com.orvo.mivra");

// Every launcher-entry update sent for the program's entry.
class LauncherListener : public QObject
{
    Q_OBJECT

public:
    LauncherListener()
    {
        // The empty service name accepts the signal from any sender on the bus. The slot is given
        // as a string, so its parameter types must match the signal's or nothing is connected.
        QDBusConnection::sessionBus().connect(QString(), QStringLiteral("/com/orvo/mivra"),
                                              QStringLiteral("com.canonical.Unity.LauncherEntry"),
                                              QStringLiteral("Update"), this, SLOT(update(QString, QVariantMap)));
    }

    // Both lists grow together: the entries at one index belong to the same signal.
    QStringList uris;
    QList<QVariantMap> updates;

public slots:
    void update(const QString &uri, const QVariantMap &properties)
    {
        uris << uri;
        updates << properties;
    }
};

// The local account's first vehicle and update, a stand-in notification
// service that numbers its notifications from 41, and the window inactive
// unless a case says otherwise. The clock stands still: only changes of a
// percent or more are sent.
struct Fixture
{
    TestBackend backend; // goes last: the client's connections close first
    ScreenContext screens;
    QTemporaryDir stickDir;
    // Raised before it is sent back, so the first notification gets 41, which longWork() counts
    // on.
    uint lastId = 40;
    int markers = 0;
    DBusStandIn notifications{qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"),
                              QStringLiteral("org.freedesktop.Notifications"),
                              QStringLiteral("/org/freedesktop/Notifications"), [this](const QDBusMessage &call) {
                                  return call.member() == QLatin1String("Notify")
                                           ? call.createReply(QVariant::fromValue(++lastId))
                                           : QDBusMessage();
                              }};
    LauncherListener launcher;
    // Read through a function each time the window's state is asked for, so a test can set it
    // after the fixture is built.
    bool active = false;
    AppContext context;
    std::shared_ptr<DesktopNotifier> notifier;
    // Declared last and so destroyed first: it holds plain pointers to the views and the window in
    // screens.
    std::unique_ptr<DesktopAttention> attention;

    Fixture()
    {
        screens.timers = scaledTimers(100);
        screens.loadLocalAccount();
        screens.chooseVehicle(vin);
        for (int i = 0; i < 3; ++i)
            screens.stepper.next();
    }

    // Starts listening, with the workflow's jobs made now.
    void watch()
    {
        // Comes last in the set-up. download() has to put its controller in place before the jobs
        // are made here, and copy() ends its pretended download first, so that this step is not
        // taken for work to report.
        const QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
        context = screens.context();
        notifier = std::make_shared<DesktopNotifier>(entry, address);
        attention = std::make_unique<DesktopAttention>(DesktopAttention::Parts{
            .views = &screens.views,
            .downloadJob = context.downloadJob,
            .copyJob = context.copyJob,
            .notifier = notifier,
            .progress = std::make_shared<TaskbarProgress>(entry, address),
            .window = &screens.window,
            .windowActive = [this] { return active; },
            .brandName = QStringLiteral("ORVO"),
            .clock = std::make_shared<FakeClock>(),
        });
    }

    // The notifications sent so far: a last one sent after them marks
    // when all of them have arrived. False when it never does.
    bool notified(QList<QDBusMessage> &calls)
    {
        // A new number for each call keeps a marker from an earlier call from ending this wait too
        // soon.
        const QString marker = QStringLiteral("marker %1").arg(++markers);
        notifier->notify(marker, marker);
        return QTest::qWaitFor([&] {
            // Each look goes through all the calls again from the start, so what the last look
            // gathered has to go first.
            calls.clear();
            for (const QDBusMessage &call : std::as_const(notifications.calls)) {
                if (call.member() != QLatin1String("Notify"))
                    continue;
                // The body is the fifth argument of Notify; the summary before it is the same for
                // the program's own notifications and tells nothing apart.
                const QString body = call.arguments().at(4).toString();
                if (body == marker)
                    return true;
                // Markers of earlier calls are still in the list and are not part of the result.
                if (!body.startsWith(QLatin1String("marker ")))
                    calls << call;
            }
            return false;
        });
    }

    // Plays the notification service's part when the user picks an action. The id is free to
    // choose, so a test can also send one that belongs to some other program.
    void sendAction(uint id, const QString &action)
    {
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
                                                         QStringLiteral("org.freedesktop.Notifications"),
                                                         QStringLiteral("ActionInvoked"));
        signal << id << action;
        notifications.send(signal);
    }
};

// A verified download into the download folder that ends the workflow, from
// the loopback backend at 4 MB/s.
void download(Fixture &f)
{
    // At 4,000,000 bytes a second the 2,000,000 bytes take about half a second, long enough for
    // progress between start and end to be seen.
    QByteArray package(2'000'000, Qt::Uninitialized);
    // The fixed seed gives the same bytes, and so the same checksum, in every run.
    QRandomGenerator generator(7);
    for (auto &byte : package)
        byte = char(generator.bounded(256));
    const QString path = QStringLiteral("/packages/NAVI_EU_2025_10.zip");
    f.backend.serveFile(path, package, {.bytesPerSecond = 4'000'000});
    auto controller = std::make_shared<BackendDownloadController>(f.screens.downloadManager, f.backend.url(path));
    controller->verifyStep = std::chrono::milliseconds(4);
    f.screens.downloadController = controller;
    const FullUpdate u = f.screens.updates.fullUpdatesByVin.value(vin).fullUpdates().first();
    const QString md5 = QString::fromLatin1(QCryptographicHash::hash(package, QCryptographicHash::Md5).toHex());
    // The account's update describes another file. Its size and checksum are replaced by those of
    // the served bytes, or the check after the transfer would fail; the other values stay.
    f.screens.views.toggleMapSelection(0, FullUpdate(u.name(), u.fileName(), u.url(), package.size(), md5, u.newer()));
    f.watch();
    f.context.downloadJob->start(DownloadJob::Ending::download);
    // Waits for any end and not only for the good one, so a failed transfer is reported at once
    // with its phase instead of after 30 seconds. It relies on start() having already moved the
    // phase to downloading.
    QVERIFY(QTest::qWaitFor(
        [&] {
            const WorkflowPhase phase = f.screens.views.phase();
            return phase != WorkflowPhase::downloading && phase != WorkflowPhase::verifying;
        },
        30000));
    QCOMPARE(f.screens.views.phase(), WorkflowPhase::downloaded);
}

// The local package, downloaded already, unpacked onto a folder that stands for the stick.
void copy(Fixture &f)
{
    // Has to come first, since selectedUpdate is read right after it and holds nothing until an
    // update is chosen.
    f.screens.chooseUpdate(0);
    const FullUpdate update = *f.screens.views.selectedUpdate;
    f.screens.views.toggleUsbSelection(StorageDevice(QStringLiteral("MAPSTICK"), f.stickDir.path(),
                                                     QStringLiteral("FAT32"), 64'000'000'000, 64'000'000'000,
                                                     USBStatus::allGood, true, QStringLiteral("usb")));
    // The real package goes under the name the chosen update has in the download folder. When this
    // check fails it leaves only this helper, not the test that called it.
    QVERIFY(QFile::copy(DevDownloadController::packagePath(),
                        DownloadController::finalFilePath(f.screens.downloadFolder(), update.fileName())));
    f.screens.views.finishDownload();
    f.watch();
    f.context.copyJob->start();
    QVERIFY(QTest::qWaitFor([&] { return f.screens.views.copyFinished(); }, 60000));
}

using Work = void (*)(Fixture &);

} // namespace

// Lets a table column hold the function to run.
Q_DECLARE_METATYPE(Work)

class TestDesktopAttention : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Skipping here skips the tests of the whole class, so they are not reported as failed
        // where no bus is available.
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            QSKIP("Needs a private session bus (dbus-run-session).");
        QStandardPaths::setTestModeEnabled(true);
    }

    // Real work from start to end: its progress on the launcher entry, and
    // the notification of its end only while the window is inactive, which
    // brings the window to the front when chosen.
    void longWork_data()
    {
        QTest::addColumn<Work>("work");
        QTest::addColumn<bool>("active");
        QTest::addColumn<QString>("message"); // empty: no notification
        // The cast gives the value exactly the column's type, which Qt Test checks when a row is
        // filled.
        QTest::newRow("download that ends the workflow, window inactive")
            << Work(download) << false << "notificationDownloadFinished";
        QTest::newRow("copy, window inactive") << Work(copy) << false << "notificationCopyFinished";
        QTest::newRow("copy, window active") << Work(copy) << true << "";
    }

    void longWork()
    {
        QFETCH(Work, work);
        QFETCH(bool, active);
        QFETCH(QString, message);
        Fixture f;
        // Without the service's name on the bus no notification would arrive, and the case that
        // expects none would pass for the wrong reason.
        QVERIFY(f.notifications.isRegistered());
        // Must be set before the work, because the window's state matters at the moment the work
        // ends.
        f.active = active;
        work(f);
        // The checks inside download() and copy() return only from those functions, so the test
        // has to stop itself when one of them failed.
        if (QTest::currentTestFailed())
            return;

        // Shown while the work runs, moving a percent or more at a time (the
        // download's check starts again from nothing), hidden once at the end.
        QTRY_VERIFY(!f.launcher.updates.isEmpty()
                    && !f.launcher.updates.last().value(QStringLiteral("progress-visible")).toBool());
        const QList<QVariantMap> updates = f.launcher.updates;
        // At least two steps of progress and the final one that hides the bar.
        QVERIFY(updates.size() >= 3);
        QVERIFY(std::all_of(f.launcher.uris.cbegin(), f.launcher.uris.cend(),
                            [](const QString &uri) { return uri == "application://com.orvo.mivra.desktop"; }));
        QList<double> shown;
        // Stops before the last update, which is the hiding one; any earlier update that hides the
        // bar is an error.
        for (qsizetype i = 0; i + 1 < updates.size(); ++i) {
            QVERIFY(updates.at(i).value(QStringLiteral("progress-visible")).toBool());
            shown << updates.at(i).value(QStringLiteral("progress")).toDouble();
        }
        // The last update carries no progress value, only the order to hide.
        QCOMPARE(updates.last().keys(), QStringList{"progress-visible"});
        int restarts = 0;
        for (qsizetype i = 1; i < shown.size(); ++i) {
            QVERIFY2(std::abs(shown.at(i) - shown.at(i - 1)) >= 0.01, qPrintable(QString::number(i)));
            // Counts the steps back, as a bool adds 0 or 1. A download going from 0.99 to 0 when
            // its check begins gives 1, the most that is allowed; a copy normally gives 0.
            restarts += shown.at(i) < shown.at(i - 1);
        }
        QVERIFY(restarts <= 1);
        // Values of 0 and 1 alone would also come from a job that reports only its start and end.
        QVERIFY(std::any_of(shown.cbegin(), shown.cend(), [](double p) { return p > 0 && p < 1; }));

        QList<QDBusMessage> notified;
        // Sends a marker of its own and waits for it, so an empty list really means that nothing
        // was sent and not that it is still on its way.
        QVERIFY(f.notified(notified));
        QCOMPARE(notified.size(), message.isEmpty() ? 0 : 1);
        if (message.isEmpty())
            return;
        const QList<QVariant> arguments = notified.first().arguments();
        QCOMPARE(arguments.at(2).toString(), entry); // the icon
        QCOMPARE(arguments.at(3).toString(), QStringLiteral("ORVO Download Manager"));
        QCOMPARE(arguments.at(4).toString(), translate(message));
        // The action that the service sends back when the notification itself is chosen; the
        // signals below use the same word.
        QVERIFY(arguments.at(5).toStringList().contains("default"));
        // A map nested in a D-Bus message arrives packed in a QDBusArgument, so a plain conversion
        // of the variant would not open it.
        QCOMPARE(qdbus_cast<QVariantMap>(arguments.at(6)).value("desktop-entry").toString(), entry);

        // Only our notification's default action raises the window.
        const uint ours = 41; // the stand-in's first
        // No notification here has the number 7, so this stands for another program's. The next
        // signal has the right number but another action, and only the third fits in both.
        f.sendAction(7, "default");
        f.sendAction(ours, "settings");
        f.sendAction(ours, "default");
        QTRY_COMPARE(f.screens.window.focused, 1);
    }

    // The moves of the workflow and the notifications they bring while the
    // window is inactive, in order.
    void endsOfTheWorkflow_data()
    {
        QTest::addColumn<QStringList>("moves");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("transfer failed") << QStringList{"downloadFailed"} << QStringList{"notificationDownloadFailed"};
        // Starting over is a move of the user and brings no second notification.
        QTest::newRow("set-up failed, then started over")
            << QStringList{"downloadSetupFailed", "restartProcess"} << QStringList{"notificationDownloadFailed"};
        // Both kinds of wrong checksum lead to the same message, whether it is found before the
        // transfer or in the finished file.
        QTest::newRow("source checksum wrong")
            << QStringList{"akamaiValidationFailed"} << QStringList{"notificationVerificationFailed"};
        QTest::newRow("file checksum wrong") << QStringList{"startFileValidation", "fileValidationFailed"}
                                             << QStringList{"notificationVerificationFailed"};
        // The end of the download is not worth a notification when the copy goes on by itself,
        // unlike in the first row of longWork(), where the workflow ends there.
        QTest::newRow("verified, the copy follows at once")
            << QStringList{"startFileValidation", "finishDownload"} << QStringList{};
        QTest::newRow("stick refused before the copy")
            << QStringList{"startFileValidation", "usbValidationFailed"} << QStringList{"notificationCopyFailed"};
        // Five moves but two messages: zipFileCopyError brings the failure and finishCopy the
        // success, while the moves before and between them stay silent.
        QTest::newRow("copy failed, copied again")
            << QStringList{"startFileValidation", "finishDownload", "zipFileCopyError", "restartCopy", "finishCopy"}
            << QStringList{"notificationCopyFailed", "notificationCopyFinished"};
    }

    void endsOfTheWorkflow()
    {
        QFETCH(QStringList, moves);
        QFETCH(QStringList, messages);
        Fixture f;
        // Listening has to start before the moves, and the window stays inactive, so each end that
        // deserves a notification gets one.
        f.watch();
        // The moves are called on the workflow's state directly; no download or copy runs in this
        // test.
        const QHash<QString, std::function<void(MivraViewsController &)>> move{
            {"restartProcess", &MivraViewsController::restartProcess},
            {"downloadSetupFailed", &MivraViewsController::downloadSetupFailed},
            {"downloadFailed", &MivraViewsController::downloadFailed},
            {"startFileValidation", &MivraViewsController::startFileValidation},
            {"fileValidationFailed", &MivraViewsController::fileValidationFailed},
            {"akamaiValidationFailed", &MivraViewsController::akamaiValidationFailed},
            {"finishDownload", &MivraViewsController::finishDownload},
            {"usbValidationFailed", [](MivraViewsController &views) { views.usbValidationFailed(); }},
            {"zipFileCopyError", &MivraViewsController::zipFileCopyError},
            {"finishCopy", &MivraViewsController::finishCopy},
            {"restartCopy", &MivraViewsController::restartCopy},
        };
        // A name missing from the table gives an empty function, and calling that throws, so a
        // move used in a new row needs an entry above. The moves follow each other without the
        // event loop in between.
        for (const QString &name : moves)
            move.value(name)(f.screens.views);
        QStringList expected;
        for (const QString &key : messages)
            expected << translate(key);
        QList<QDBusMessage> notified;
        QVERIFY(f.notified(notified));
        QStringList bodies;
        for (const QDBusMessage &call : std::as_const(notified))
            bodies << call.arguments().at(4).toString();
        // Compares the order as well as the texts. For a row without messages both lists are
        // empty.
        QCOMPARE(bodies, expected);
    }
};

QTEST_MAIN(TestDesktopAttention)
#include "test_desktop_attention.moc"
