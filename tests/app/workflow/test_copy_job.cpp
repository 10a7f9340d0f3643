/*
 * Runs the workflow's copy job on real files, from the downloaded package to a temporary folder in
 * place of the stick, and checks where it ends. The fixture brings the workflow to the point where
 * the download is finished; the tests then send the job or the workflow events and wait in the
 * event loop until the job is idle. Results are read from the workflow's state, the number of
 * unpackings and a file on the stick.
 */
#include "service/account_loader.h"
#include "screen_context.h"
#include "test_files.h"
#include "workflow/copy_job.h"

#include <QtTest>

namespace {

using Event = std::function<void(CopyJob &, ScreenContext &)>;

// The local account's first vehicle with its package in the download folder
// and a folder that stands for the stick; no widget anywhere.
struct Fixture
{
    ScreenContext screens;
    QTemporaryDir stickDir;
    // Raised through onUnzipper once for each unpacking that is set up; a refused start leaves it
    // as it is.
    int unpackings = 0;
    std::shared_ptr<CopyJob> job;

    // Follows the order of the workflow: account, vehicle, update, stick, package, end of the
    // download. The hook at the end captures this, so a fixture must stay where it was made.
    Fixture()
    {
        AccountLoader loader(screens.integration, Logger::get(QStringLiteral("Test")));
        await(loader.load(AuthToken(DevVuroService::testGcid, QStringLiteral("token"), 3599), &screens.updates));
        const QString vin = QStringLiteral("WORV3GF05NK482913");
        const auto &vehicles = screens.updates.session->vehicles();
        for (qsizetype i = 0; i < vehicles.size(); ++i)
            if (vehicles.at(i).vin() == vin)
                screens.views.toggleVehicleSelection(i, vehicles.at(i));
        const FullUpdate update = screens.updates.fullUpdatesByVin.value(vin).fullUpdates().first();
        screens.views.toggleMapSelection(0, update);
        screens.views.toggleUsbSelection(StorageDevice(QStringLiteral("MAPSTICK"), stickDir.path(),
                                                       QStringLiteral("FAT32"), 64'000'000'000, 64'000'000'000,
                                                       USBStatus::allGood, true, QStringLiteral("usb")));
        // No download runs here, so the package is put by hand where a finished one would lie,
        // before finishDownload() says that it is there.
        QFile::copy(DevDownloadController::packagePath(),
                    DownloadController::finalFilePath(screens.downloadFolder(), update.fileName()));
        screens.views.finishDownload();
        screens.onUnzipper = [this](UnzipperManager &) { ++unpackings; };
        job = screens.context().copyJob;
    }

    // Runs the event loop until the job is idle, for 60 seconds at most. It is true at once when
    // nothing runs, for instance right after a cancel.
    bool settled()
    {
        return QTest::qWaitFor([this] { return !job->isRunning(); }, 60000);
    }
};

} // namespace

// Needed to hold events in a test data column; the macro has to stand outside the namespace.
Q_DECLARE_METATYPE(Event)

class TestCopyJob : public QObject
{
    Q_OBJECT

private slots:
    // Moves Qt's standard data, settings and cache locations to test folders instead of the user's
    // own.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Events on the workflow's copy, in order, and where it ends: finished or
    // not, the workflow's state, how many unpackings ran.
    void transitions_data()
    {
        QTest::addColumn<QList<Event>>("events");
        QTest::addColumn<bool>("finished");
        QTest::addColumn<int>("unpackings");
        const Event start = [](CopyJob &job, ScreenContext &) { job.start(); };
        const Event cancel = [](CopyJob &job, ScreenContext &) { job.cancel(); };
        const Event again = [](CopyJob &job, ScreenContext &) { job.restart(); };
        const Event logout = [](CopyJob &, ScreenContext &s) { s.stepper.promptToLogout(); };
        // Touches only the workflow's state, not the job: the job has to see for itself that a new
        // download lifts the effect of an earlier cancel.
        const Event newDownload = [](CopyJob &, ScreenContext &s) {
            s.views.restartProcess();
            s.views.finishDownload();
        };
        const Event missingFiles = [](CopyJob &, ScreenContext &s) { s.views.zipFileCopyError(); };
        const Event ask = [](CopyJob &, ScreenContext &s) { s.stepper.showPopup(); };
        const Event answer = [](CopyJob &, ScreenContext &s) { s.stepper.hidePopup(); };
        // An empty function, which transitions() recognises by testing it as a bool.
        const Event held; // waits until the unpacking ended, then sees the copy not yet finished
        QTest::newRow("start: the copy finishes") << QList<Event>{start} << true << 1;
        QTest::newRow("a second start while one runs: still one") << QList<Event>{start, start} << true << 1;
        QTest::newRow("cancel: no new start") << QList<Event>{start, cancel, start} << false << 1;
        // After a cancel a plain start is refused, as the row above shows with its count of 1;
        // restart() allows it again, so the second unpacking makes 2.
        QTest::newRow("cancel, copy again") << QList<Event>{start, cancel, again, start} << true << 2;
        QTest::newRow("cancel, a new download") << QList<Event>{start, cancel, newDownload, start} << true << 2;
        QTest::newRow("logout stops it for good") << QList<Event>{start, logout, start} << false << 1;
        // The failure comes before any start, so only the last event unpacks and the count is 1.
        QTest::newRow("missing files, copy again") << QList<Event>{missingFiles, again, start} << true << 1;
        QTest::newRow("a question open: the copy finishes after the answer")
            << QList<Event>{ask, start, held, answer} << true << 1;
    }

    void transitions()
    {
        QFETCH(QList<Event>, events);
        QFETCH(bool, finished);
        QFETCH(int, unpackings);
        Fixture f;
        // Events other than the held one follow each other without the event loop in between, so a
        // cancel meets an unpacking that has only just been started.
        for (const Event &event : events) {
            if (event) {
                event(*f.job, f.screens);
                continue;
            }
            // There is no unzipper until the job has made one, hence the check before its status
            // is read.
            QVERIFY(QTest::qWaitFor(
                [&] { return f.job->unzipper() && f.job->unzipper()->status() == UnzipperStatus::finished; }, 60000));
            // Leaves time for a copy that wrongly goes on behind the open question. The activation
            // file must still be missing, since it is written only after the answer.
            QTest::qWait(300);
            QVERIFY(f.job->isRunning());
            QVERIFY(!f.screens.views.copyFinished());
            QVERIFY(!QFile::exists(f.stickDir.filePath("ACTIVATION/zun.bin")));
        }
        QVERIFY(f.settled());
        QTest::qWait(100); // a cancelled unpacking's answer comes in
        QCOMPARE(f.screens.views.copyFinished(), finished);
        // A copy that was stopped falls back to the downloaded state, so the package can be copied
        // again without a new download.
        QCOMPARE(f.screens.views.phase(), finished ? WorkflowPhase::copied : WorkflowPhase::downloaded);
        QCOMPARE(f.unpackings, unpackings);
        QCOMPARE(QFile::exists(f.stickDir.filePath("ACTIVATION/zun.bin")), finished);
    }

    // "Copy again" right after a cancel: the cancelled unpacking is not
    // waited for on the caller's stack (on a slow stick its last writes take
    // a while); the new one starts once it answered and ends with a
    // complete stick.
    void copyAgainDoesNotWaitForTheCancelledUnpacking()
    {
        Fixture f;
        // Becomes null by itself when the manager is deleted, which lets the test watch its
        // lifetime without owning it.
        QPointer<UnzipperManager> cancelled;
        bool stillThere = false;
        f.screens.onUnzipper = [&](UnzipperManager &manager) {
            // Only the first unpacking is to be cancelled; the second one is counted and left
            // alone.
            if (++f.unpackings > 1)
                return;
            manager.unzipProgress().addListener([&](const double &progress) {
                // Waits for the first progress above 0, so that files are really being written,
                // and acts on it once.
                if (progress <= 0 || cancelled)
                    return;
                cancelled = &manager;
                // Puts the calls in the event loop, so the manager is not cancelled from inside
                // its own progress report.
                QTimer::singleShot(0, [&] {
                    f.job->cancel();
                    f.job->restart();
                    f.job->start();
                    // If cancel() or start() had waited for the old unpacking to end and be
                    // deleted, the pointer would be null here.
                    stillThere = !cancelled.isNull();
                });
            });
        };
        f.job->start();
        // The second unpacking can begin only after the timer's calls, so stillThere has its value
        // by then.
        QVERIFY(QTest::qWaitFor([&] { return f.unpackings == 2; }, 60000));
        QVERIFY(stillThere);
        QVERIFY(f.settled());
        QVERIFY(f.screens.views.copyFinished());
        QVERIFY(QFile::exists(f.stickDir.filePath("ACTIVATION/zun.bin")));
        QVERIFY(QTest::qWaitFor([&] { return cancelled.isNull(); }));
    }
};

QTEST_MAIN(TestCopyJob)
#include "test_copy_job.moc"
