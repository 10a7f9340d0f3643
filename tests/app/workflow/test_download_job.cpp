/*
 * Drives a download job through sequences of events and compares where the workflow ends. Each
 * table row lists small functions that start, question, cancel or wait, followed by the expected
 * state, counts and step. For every row a new fixture is built with a loopback backend, a selected
 * vehicle, update and stick, and a job taken from the screen context. The events run in order
 * against that fixture, and the first one that returns false fails the row. Backend hits and stick
 * checks are counted to show work that was repeated or left out.
 */
#include "backend_download_controller.h"
#include "service/account_loader.h"
#include "coro_test.h"
#include "scaled_timers.h"
#include "screen_context.h"
#include "test_backend.h"
#include "test_files.h"
#include "workflow/download_job.h"

#include <QRandomGenerator>
#include <QtTest>

namespace {

const QString vin = QStringLiteral("WORV3GF05NK482913");
const QString packagePath = QStringLiteral("/packages/NAVI_EU_2025_10.zip");

// Finishes without suspending, so a stick check costs the rows no waiting time.
QCoro::Task<USBStatus> stickIsGood()
{
    co_return USBStatus::allGood;
}

// The local account's first vehicle and update, a package served at 4 MB/s
// from the loopback backend and checked at a pace that can be caught; no
// widget anywhere. The stepper stands on the last step.
struct Fixture
{
    TestBackend backend; // goes last: the client's connections close first
    ScreenContext screens;
    QTemporaryDir stickDir;
    std::shared_ptr<BackendDownloadController> controller;
    std::shared_ptr<DownloadJob> job;
    QByteArray package = QByteArray(2'000'000, Qt::Uninitialized);
    int stickChecks = 0;
    QMetaObject::Connection asking;

    Fixture()
    {
        // The fixed seed gives the same bytes, and so the same MD5, on every run.
        QRandomGenerator generator(7);
        for (auto &byte : package)
            byte = char(generator.bounded(256));
        screens.timers = scaledTimers(20);
        AccountLoader loader(screens.integration, Logger::get(QStringLiteral("Test")));
        // The vehicles and updates read below exist only once this load has finished.
        await(loader.load(AuthToken(DevVuroService::testGcid, QStringLiteral("token"), 3599), &screens.updates));
        backend.serveFile(packagePath, package, {.bytesPerSecond = 4'000'000});
        controller = std::make_shared<BackendDownloadController>(screens.downloadManager, backend.url(packagePath));
        controller->verifyStep = std::chrono::milliseconds(4);
        screens.downloadController = controller;
        const auto &vehicles = screens.updates.session->vehicles();
        for (qsizetype i = 0; i < vehicles.size(); ++i)
            if (vehicles.at(i).vin() == vin)
                screens.views.toggleVehicleSelection(i, vehicles.at(i));
        // first() needs a non-empty list, so the test account must hold an update for this vin.
        const FullUpdate u = screens.updates.fullUpdatesByVin.value(vin).fullUpdates().first();
        const QString md5 = QString::fromLatin1(QCryptographicHash::hash(package, QCryptographicHash::Md5).toHex());
        // The account's update keeps its name and address but takes the size and MD5 of the bytes
        // really served. With its own values the check of the downloaded file could not match the
        // random package.
        screens.views.toggleMapSelection(0,
                                         FullUpdate(u.name(), u.fileName(), u.url(), package.size(), md5, u.newer()));
        screens.views.toggleUsbSelection(StorageDevice(QStringLiteral("MAPSTICK"), stickDir.path(),
                                                       QStringLiteral("FAT32"), 64'000'000'000, 64'000'000'000,
                                                       USBStatus::allGood, true, QStringLiteral("usb")));
        // Counts at the call itself, before the returned task is awaited. The lambda keeps the
        // fixture's address, so a fixture must stay where it was built.
        screens.checkUsbStatus = [this](StorageDevice, std::optional<qint64>, HeadUnit) {
            ++stickChecks;
            return stickIsGood();
        };
        // Three steps from step 0 lead to step 3, the value the rows expect when nothing sends the
        // user back.
        for (int i = 0; i < 3; ++i)
            screens.stepper.next();
        job = screens.context().downloadJob;
    }

    WorkflowPhase state() const { return screens.views.phase(); }
    QString finalFile() const { return screens.downloadFolder() + QStringLiteral("/NAVI_EU_2025_10.zip"); }
};

// One step of a row; false stops the row with its name.
using Event = std::function<bool(Fixture &)>;

} // namespace

// Lets a list of events travel through a test data column. The macro specialises a Qt template, so
// it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Event)

class TestDownloadJob : public QObject
{
    Q_OBJECT

private slots:
    // Moves the standard folders to Qt's test locations before the first fixture is built, so the
    // user's own files stay untouched.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Events on the workflow's download, in order, and where it ends: the
    // workflow's state, done or not, package transfers, stick checks, step.
    void transitions_data()
    {
        QTest::addColumn<QList<Event>>("events");
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("finished");
        QTest::addColumn<int>("transfers");
        QTest::addColumn<int>("stickChecks");
        QTest::addColumn<int>("step");
        const Event start = [](Fixture &f) {
            f.job->start(DownloadJob::Ending::copy);
            return true;
        };
        const Event startAlone = [](Fixture &f) {
            f.job->start(DownloadJob::Ending::download);
            return true;
        };
        // qWaitFor gives up after five seconds by default and returns false, which ends the row at
        // this event.
        const Event done = [](Fixture &f) {
            return QTest::qWaitFor([&] { return f.screens.views.downloadFinished(); });
        };
        // The 2,000,000 bytes take about half a second at 4 MB/s, so just past 0.05 there is still
        // plenty of transfer left to interrupt.
        const Event transferRuns = [](Fixture &f) { return QTest::qWaitFor([&] { return f.job->progress() > 0.05; }); };
        const Event checking = [](Fixture &f) { return QTest::qWaitFor([&] { return f.job->isVerifying(); }); };
        const Event ask = [](Fixture &f) {
            f.screens.stepper.showPopup();
            return true;
        };
        const Event answer = [](Fixture &f) {
            f.screens.stepper.hidePopup();
            return true;
        };
        // The question opens as soon as the check starts.
        const Event askWhenTheCheckStarts = [](Fixture &f) {
            // The handler disconnects itself before it opens the question. Otherwise a further
            // change signal during the check would open it again.
            f.asking = QObject::connect(&f.screens.views, &MivraViewsController::changed, [&f] {
                if (f.state() == WorkflowPhase::verifying) {
                    QObject::disconnect(f.asking);
                    f.screens.stepper.showPopup();
                }
            });
            return true;
        };
        const Event transferHeld = [](Fixture &f) {
            if (!QTest::qWaitFor([&] { return f.job->isPaused(); }))
                return false;
            QTest::qWait(100); // bytes received before the pause still reach the disk
            // Sampled after the late bytes have settled. A transfer still running would add about
            // 1,200,000 bytes in the next 300 ms, so an equal value shows that it is held.
            const double held = f.job->progress();
            QTest::qWait(300);
            return f.job->isPaused() && f.job->progress() == held;
        };
        // Progress above zero with no check running means the check has ended. The phase must then
        // stay at verifying and the stick must not be looked at until the question is answered.
        const Event checkHeld = [](Fixture &f) {
            if (!QTest::qWaitFor([&] { return f.job->verificationProgress() > 0 && !f.job->isVerifying(); }))
                return false;
            QTest::qWait(300);
            return f.state() == WorkflowPhase::verifying && !f.screens.views.downloadFinished() && f.stickChecks == 0;
        };
        // Waits for the cancellation to complete, so the partial file must be gone by the time the
        // event returns.
        const Event cancel = [](Fixture &f) {
            await(f.job->cancel());
            return !QFile::exists(f.finalFile() + QStringLiteral(".partial"));
        };
        const Event stopTheCheck = [](Fixture &f) {
            f.job->cancelVerification();
            return true;
        };
        const Event startOver = [](Fixture &f) {
            f.screens.views.restartProcess();
            return true;
        };
        // The phases go into the table as int because the state column has that type.
        const int verified = int(WorkflowPhase::downloaded);
        const int none = int(WorkflowPhase::downloading);
        QTest::newRow("a copy follows: the stick is checked once more")
            << QList<Event>{start, done} << verified << true << 1 << 1 << 3;
        QTest::newRow("the engineering end: no stick")
            << QList<Event>{startAlone, done} << verified << true << 1 << 0 << 3;
        QTest::newRow("started twice: one transfer")
            << QList<Event>{start, start, done} << verified << true << 1 << 1 << 3;
        QTest::newRow("a question holds the transfer, its answer lets it go")
            << QList<Event>{start, transferRuns, ask, transferHeld, answer, done} << verified << true << 1 << 1 << 3;
        // The question is armed before the start, so the beginning of the check cannot be missed.
        QTest::newRow("a check that ends waits for the answer")
            << QList<Event>{askWhenTheCheckStarts, start, checkHeld, answer, done} << verified << true << 1 << 1 << 3;
        QTest::newRow("cancelled: the first step, no partial file")
            << QList<Event>{start, transferRuns, cancel} << none << false << 1 << 0 << 0;
        // Cancelling leads to step 0 and the second start does not move the stepper, so the row
        // ends finished but on step 0.
        QTest::newRow("cancelled, started again: a new transfer")
            << QList<Event>{start, transferRuns, cancel, start, done} << verified << true << 2 << 1 << 0;
        QTest::newRow("the check stopped: the first step")
            << QList<Event>{start, checking, stopTheCheck} << none << false << 1 << 0 << 0;
        // One transfer but two stick checks: the second start uses the file already in the
        // download folder.
        QTest::newRow("the workflow started over: the kept file is checked again")
            << QList<Event>{start, done, startOver, start, done} << verified << true << 1 << 2 << 3;
    }

    void transitions()
    {
        QFETCH(QList<Event>, events);
        QFETCH(int, state);
        QFETCH(bool, finished);
        QFETCH(int, transfers);
        QFETCH(int, stickChecks);
        QFETCH(int, step);
        Fixture f;
        // Events are numbered from one in the message, so "event 3" is the third entry of the
        // row's list.
        for (qsizetype i = 0; i < events.size(); ++i)
            QVERIFY2(events.at(i)(f), qPrintable(QStringLiteral("event %1").arg(i + 1)));
        QTest::qWait(200); // nothing more comes
        // Gives a surplus transfer, stick check or step change time to show up before the counts
        // are compared.
        QCOMPARE(int(f.state()), state);
        QCOMPARE(f.screens.views.downloadFinished(), finished);
        QCOMPARE(f.backend.hits(packagePath), transfers);
        QCOMPARE(f.stickChecks, stickChecks);
        QCOMPARE(f.screens.stepper.currentStep(), step);
        // Only a finished row has a complete file, which must equal the served package byte for
        // byte.
        if (finished)
            QCOMPARE(readFile(f.finalFile()), f.package);
    }
};

QTEST_MAIN(TestDownloadJob)
#include "test_download_job.moc"
