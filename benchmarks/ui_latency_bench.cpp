// Runs the download-and-copy step offscreen over a package served by the local
// build's loopback server (or the address given), with the real downloader, MD5
// check, stick check and unpacker, and measures how late a 10 ms timer on the
// user-interface thread fires meanwhile; then times curl, md5sum and bsdtar
// doing each stage's work, one after the other.
// Usage: ui_latency_bench PACKAGE HEX_MD5 WORK_FOLDER [--url URL] [--stick FOLDER] [--busy FILE]
//                         [--readback on|off]
//   --url: where the package is served; --stick: the folder standing for the
//   stick (the reference unpacks into its "reference" folder afterwards);
//   --busy: a second process writes 2 GiB to this file while the step runs;
//   --readback off: the copy skips reading the stick back (to time what it costs).
// Prints "name: value" lines; exit 0 when the stick got the whole package.
#include "controllers/download_controller.h"
#include "data/full_updates.h"
#include "data/mivra_session.h"
#include "downloader/local_package_server.h"
#include "main/main_window.h"
#include "workflow/app_context.h"
#include "providers/xelo_provider.h"
#include "service/box_store/key_file_credential_store.h"
#include "service/metrics_logs_service/metrics_logs_service.h"
#include "themes/theme_fonts.h"
#include "utils/assets.h"
#include "utils/translations.h"
#include "views/download_and_copy_view.h"
#include "service/stick_check.h"

#include <QApplication>
#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTimer>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cstdio>

namespace {

// The selected vehicle and its updates are filed under this same key.
const QString vin = QStringLiteral("WBENCH00000000001");

// The package from the given address; the real MD5 check of the file.
class BenchDownloadController : public DownloadController
{
public:
    BenchDownloadController(std::shared_ptr<DownloadManager> manager, QString url)
        : DownloadController(nullptr, nullptr, std::move(manager)), _url(std::move(url))
    {
    }

    // Ignores its three arguments and sets the address the constructor was given, so the step
    // downloads from there whatever the selected update says.
    QCoro::Task<> setupDownload(QString, QString, QString) override
    {
        setDownloadUrl(_url);
        co_return;
    }

    // The base class still receives the checksum, but its verdict on it is dropped: the step goes
    // on with whatever was given on the command line, and the file itself is checked against it
    // later.
    bool validateSourceChecksum(const QString &checksum) override
    {
        DownloadController::validateSourceChecksum(checksum);
        return true;
    }

private:
    QString _url;
};

// Both calls finish without suspending, so no time spent sending metrics gets into the measured
// step.
class NoMetrics : public MetricsLogsService
{
public:
    QCoro::Task<> sendCount(MetricRequest) override { co_return; }
    QCoro::Task<LogResponse> sendLog() override { co_return LogResponse(); }
};

// Stands in for the real window's controls: requests are swallowed, closing is never reported as
// prevented, and each listener gets the same id, 0, without being kept.
class Window : public WindowControl
{
public:
    void focus() override {}
    void close() override {}
    void setPreventClose(bool) override {}
    bool isPreventClose() const override { return false; }
    int addCloseListener(CloseListener) override { return 0; }
    void removeCloseListener(int) override {}
};

double seconds(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e9;
}

// Wall seconds of a command, or -1 when it failed.
double timed(const QString &program, const QStringList &arguments)
{
    QProcess process;
    // The command's output goes straight to the null device, so this process spends no time
    // reading it.
    process.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    // -1 waits without a limit, where the default gives up after 30 seconds. A program that could
    // not be started gives false here and so ends as -1 too.
    const bool done = process.waitForFinished(-1);
    return done && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0 ? seconds(timer) : -1;
}

// Takes the values by copy, so sorting leaves the caller's list in tick order. The index is q
// times the count, rounded down and held to the last element: 250 values at 0.99 give index 247,
// the third largest, and 50 values give index 49, the largest. An empty list gives 0.
double quantile(std::vector<double> values, double q)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(q * double(values.size())))];
}

// Adds to the count in files without resetting it, so the caller must start it at 0. Folders are
// not counted and hidden files are skipped, which is the same for both trees that are compared.
qint64 bytesBelow(const QString &folder, int *files)
{
    qint64 total = 0;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        total += QFileInfo(it.next()).size();
        ++*files;
    }
    return total;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    QString givenUrl, givenStick, busyFile;
    bool readBack = true;
    // The program name and three required arguments make 4, and each option adds a pair, so a
    // valid count is even: 4, 6, 8 and so on. An odd count means an option without its value.
    bool usage = arguments.size() < 4 || arguments.size() % 2 != 0;
    // An unknown option, or a --readback value other than on or off, sets usage, which also ends
    // the loop.
    for (qsizetype i = 4; !usage && i + 1 < arguments.size(); i += 2) {
        if (arguments[i] == QStringLiteral("--url"))
            givenUrl = arguments[i + 1];
        else if (arguments[i] == QStringLiteral("--stick"))
            givenStick = arguments[i + 1];
        else if (arguments[i] == QStringLiteral("--busy"))
            busyFile = arguments[i + 1];
        else if (arguments[i] == QStringLiteral("--readback") && QStringList{"on", "off"}.contains(arguments[i + 1]))
            readBack = arguments[i + 1] == QStringLiteral("on");
        else
            usage = true;
    }
    if (usage) {
        std::fprintf(stderr, "usage: ui_latency_bench PACKAGE HEX_MD5 WORK_FOLDER [--url URL] [--stick FOLDER] "
                             "[--busy FILE] [--readback on|off]\n");
        return 2;
    }
    const QString package = QFileInfo(arguments[1]).absoluteFilePath();
    const QString checksum = arguments[2];
    const QDir work(arguments[3]);
    const QString downloads = work.filePath(QStringLiteral("downloads"));
    const QString stick = givenStick.isEmpty() ? work.filePath(QStringLiteral("stick")) : givenStick;
    QDir().mkpath(downloads);
    QDir().mkpath(stick);

    Translations translations(assetPath(QStringLiteral("assets/translations/yaml")),
                              work.filePath(QStringLiteral("language")));
    // English is fixed here so that the texts laid out during the measurement do not depend on the
    // machine's locale.
    translations.loadInitial(QLocale(QLocale::English));
    Translations::setInstance(&translations);
    loadThemeFonts();
    const auto theme = ThemeController::forDesignSystem(DesignSystem::brivo);
    theme->design().themeData().applyTo(application);
    auto store = std::make_shared<BoxStore>(
        std::make_shared<KeyFileCredentialStore>(work.filePath(QStringLiteral("data"))));
    TalloService tallo(store, work.filePath(QStringLiteral("data")));

    LocalPackageServer server(package);
    MetricStreamService metrics([] { return std::make_shared<NoMetrics>(); });
    KeepAwakeLock keepAwake;
    MivraStepperController stepper;
    MivraViewsController views;
    MivraUpdatesController updates;
    Window window;
    // Declared outside the coroutine because the context holds only a plain pointer to it; this
    // way it lives until main returns.
    std::shared_ptr<BenchDownloadController> controller;
    const qint64 size = QFileInfo(package).size();
    // Named after the package file, since the reference tools later look for the downloaded file
    // under this name in the downloads folder.
    const FullUpdate update(QStringLiteral("Benchmark map"), QFileInfo(package).fileName(),
                            QStringLiteral("http://bench/"), size, checksum, true);
    const Vehicle vehicle = Vehicle::fromJson(
        QJsonObject{{"vin", vin}, {"brand", "ORVO"}, {"modelName", "Bench"}, {"imageUrl", ""}});
    updates.session = MivraSession(QStringLiteral("bench"), {vehicle});
    // The code given here ends up on the stick as one file beyond the package's own. The
    // comparison at the end takes that file and its bytes off again.
    updates.fullUpdatesByVin.insert(vin, FullUpdates(Zun(InputMode::usb, QStringLiteral("/ACTIVATION/zun.txt"), {}, {},
                                                         QStringLiteral("BENCH-CODE"), QStringLiteral("TEXT")),
                                                     {update}, QStringLiteral("S3"), HeadUnit::kamet22));

    int exitCode = 1;
    auto run = [&]() -> QCoro::Task<> {
        auto opening = tallo.init();
        co_await std::move(opening);
        auto setting = tallo.setPath(downloads);
        co_await std::move(setting);
        XeloProvider provider;
        auto making = provider.xelo();
        auto client = co_await std::move(making);
        const QString url = givenUrl.isEmpty() ? server.packageUrl(QFileInfo(package).fileName()).toString() : givenUrl;
        controller = std::make_shared<BenchDownloadController>(std::make_shared<DownloadManager>(client), url);

        // The context borrows its parts through plain pointers. They are locals of main or of this
        // coroutine declared before it, so they outlive it.
        AppContext context;
        context.theme = theme.get();
        context.tallo = &tallo;
        context.stepper = &stepper;
        context.views = &views;
        context.updates = &updates;
        context.window = &window;
        context.downloadController = controller.get();
        context.metrics = &metrics;
        context.keepAwake = &keepAwake;
        context.checkUsbStatus = checkStick;
        // readBack is captured by value and metrics by reference; a new manager is built on each
        // call and gets the setting before it is handed over.
        context.unzipperManager = [&metrics, readBack] {
            auto manager = std::make_unique<UnzipperManager>(metrics);
            manager->setReadBack(readBack);
            return manager;
        };
        // There is no router here, so a request to change the page is dropped and the view stays
        // up for the whole run.
        context.replaceRoute = [](const QString &) {};
        makeWorkflowJobs(context);

        // These selections are what the user would have made in the earlier steps. Both of the
        // stick's size figures are four times the package's, so 1 GiB is shown a stick of 4 GiB.
        views.toggleVehicleSelection(0, vehicle);
        views.toggleMapSelection(0, update);
        views.toggleUsbSelection(StorageDevice(QStringLiteral("BENCH"), stick, QStringLiteral("FAT32"), size * 4,
                                               size * 4, USBStatus::allGood, true, QStringLiteral("usb")));
        MainWindow mainWindow(QStringLiteral("ORVO Download Manager"));
        mainWindow.setPage(new DownloadAndCopyView(context));
        mainWindow.show();
        {
            // Painted once before the step starts, as the window of the step before it is.
            QTimer painted;
            painted.setSingleShot(true);
            painted.start(500);
            co_await painted;
        }

        // Seconds since the clock's start, with -1 while a stage has not ended. The tick handler
        // works out the current stage from these values, so they must stay negative until then.
        double downloadEnd = -1, verifyEnd = -1, copyEnd = -1;
        bool failed = false;
        // How late each 10 ms tick comes, from the step's start to the copy's end.
        std::vector<double> lateMs;
        std::vector<int> stageOf; // 0 download, 1 verify, 2 copy
        std::vector<double> tickAt;
        QElapsedTimer clock;
        qint64 lastTick = 0;
        QTimer ticker;
        ticker.setTimerType(Qt::PreciseTimer);
        ticker.setInterval(10);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            // Measured from the previous tick, not from a fixed schedule, so one delay counts
            // once: a tick 35 ms after the last is 25 ms late, and the next starts afresh. Early
            // ticks count as 0.
            lateMs.push_back(std::max(0.0, double(now - lastTick) / 1e6 - 10.0));
            // A tick belongs to the stage in force when it fires, so a wait that spans two stages
            // is charged to the later one if the change was noted before the tick.
            stageOf.push_back(downloadEnd < 0 ? 0 : verifyEnd < 0 ? 1 : 2);
            tickAt.push_back(double(now) / 1e9);
            lastTick = now;
        });

        // Each end is noted only at the first change that shows it, since later changes find the
        // value no longer negative.
        QObject::connect(&views, &MivraViewsController::changed, [&] {
            const double now = double(clock.nsecsElapsed()) / 1e9;
            if (downloadEnd < 0 && views.phase() == WorkflowPhase::verifying)
                downloadEnd = now;
            if (verifyEnd < 0 && views.downloadFinished())
                verifyEnd = now;
            if (copyEnd < 0 && views.copyFinished())
                copyEnd = now;
            const WorkflowPhase phase = views.phase();
            // Stays true once set, so an error is not lost if the phase moves on before the
            // waiting loop looks.
            failed = failed || phase == WorkflowPhase::fileChecksumError || phase == WorkflowPhase::usbError
                  || phase == WorkflowPhase::copyError || phase == WorkflowPhase::providerChecksumError;
        });

        QProcess busy; // the busy machine: another process writing to the same disk
        if (!busyFile.isEmpty())
            busy.start(QStringLiteral("dd"),
                       {QStringLiteral("if=/dev/zero"), QStringLiteral("of=") + busyFile, QStringLiteral("bs=4M"),
                        QStringLiteral("count=512"), QStringLiteral("conv=fdatasync")});
        // Started right before the ticker because lastTick is 0: the first tick is measured from
        // this moment. Both run before the step begins, so its setup is measured as well.
        clock.start();
        ticker.start();
        for (int step = 0; step < 3; ++step)
            stepper.next(); // the step starts: setup, transfer, check, copy
        // Waits through the event loop, as a blocking wait would itself hold up the ticks. The 50
        // ms pause does not lengthen the result, because copyEnd is taken when the change arrives.
        while (copyEnd < 0 && !failed) {
            QTimer wait;
            wait.setSingleShot(true);
            wait.start(50);
            co_await wait;
        }
        ticker.stop();
        const double whole = copyEnd;
        // The first writer must be finished before the reference run, which starts one of its own;
        // otherwise the two would overlap. A process that was never started is not running either,
        // so this passes at once without --busy.
        while (busy.state() != QProcess::NotRunning) {
            QTimer wait;
            wait.setSingleShot(true);
            wait.start(50);
            co_await wait;
        }
        // Leaves exitCode at its initial 1 and prints none of the result lines.
        if (failed) {
            std::fprintf(stderr, "ui-latency: the step ended in state %d\n", int(views.phase()));
            QCoreApplication::quit();
            co_return;
        }
        // Ends at 4.0, 5.5 and 9.0 s give 4.0 s of download, 1.5 s of verifying and 3.5 s of
        // copying.
        const double download = downloadEnd, verify = verifyEnd - downloadEnd, copy = copyEnd - verifyEnd;

        // The same work by the reference tools, on the same files.
        int ourFiles = 0;
        // Counted before the reference unpacks, because with --stick its folder lies below the
        // stick and would be counted too. The 10 bytes of the activation code are taken off here,
        // and its file where the counts are compared.
        const qint64 ourBytes = bytesBelow(stick, &ourFiles) - qint64(QStringLiteral("BENCH-CODE").size());
        const QString ref = work.filePath(QStringLiteral("reference"));
        // With --stick the reference writes to the same device as the step did, so the two copy
        // times can be compared.
        const QString unpacked = givenStick.isEmpty() ? ref + QStringLiteral("/unpacked")
                                                      : QDir(givenStick).filePath(QStringLiteral("reference"));
        QDir().mkpath(ref);
        QDir().mkpath(unpacked);
        const QString downloaded = QDir(downloads).filePath(update.fileName());
        double curl = -1, md5sum = -1, bsdtar = -1;
        // The reference works on as busy a disk as ours did.
        QProcess busyAgain;
        if (!busyFile.isEmpty())
            busyAgain.start(QStringLiteral("dd"),
                            {QStringLiteral("if=/dev/zero"), QStringLiteral("of=") + busyFile, QStringLiteral("bs=4M"),
                             QStringLiteral("count=512"), QStringLiteral("conv=fdatasync")});
        // Runs on a worker thread because timed() blocks until its command ends, while the event
        // loop stays free. The captured locals remain valid, as the coroutine is suspended on the
        // result until the work is done.
        auto references = QtConcurrent::run([&] {
            curl = timed(QStringLiteral("curl"),
                         {QStringLiteral("-s"), QStringLiteral("-o"), ref + QStringLiteral("/package.zip"), url});
            md5sum = timed(QStringLiteral("md5sum"), {downloaded});
            const double unpack = timed(QStringLiteral("bsdtar"),
                                        {QStringLiteral("-xf"), downloaded, QStringLiteral("-C"), unpacked});
            // bsdtar can exit while its data is still only in memory; sync -f waits until that
            // file system has written it, and this time counts as part of the copy.
            const double flush = timed(QStringLiteral("sync"), {QStringLiteral("-f"), unpacked});
            // A failure is passed on as -1 rather than added: 3.2 s and a failed flush would
            // otherwise give 2.2, which looks like a real time.
            bsdtar = unpack < 0 || flush < 0 ? -1 : unpack + flush;
        });
        co_await references;
        while (busyAgain.state() != QProcess::NotRunning) {
            QTimer wait;
            wait.setSingleShot(true);
            wait.start(50);
            co_await wait;
        }
        // Only after the second writer has ended, as it would go on filling the file's space even
        // once the name is gone.
        if (!busyFile.isEmpty())
            QFile::remove(busyFile);

        for (int stage = 0; stage < 3; ++stage) {
            std::vector<double> late;
            for (size_t i = 0; i < lateMs.size(); ++i)
                if (stageOf[i] == stage)
                    late.push_back(lateMs[i]);
            std::fprintf(stderr, "ui-latency: %s: %d ticks, max %.1f ms, p99 %.1f ms\n",
                         stage == 0   ? "download"
                         : stage == 1 ? "verify"
                                      : "copy",
                         int(late.size()), late.empty() ? 0.0 : *std::max_element(late.begin(), late.end()),
                         quantile(late, 0.99));
        }
        // The longest waits, and when they ended, next to the stages' ends.
        std::vector<size_t> order(lateMs.size());
        // Sorts positions instead of the values, so each wait can still be matched with its time
        // in tickAt.
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return lateMs[a] > lateMs[b]; });
        for (size_t i = 0; i < std::min<size_t>(3, order.size()); ++i)
            std::fprintf(stderr, "ui-latency: %.1f ms late at %.3f s (download ended %.3f s, verify %.3f s)\n",
                         lateMs[order[i]], tickAt[order[i]], downloadEnd, verifyEnd);
        int refFiles = 0;
        const qint64 refBytes = bytesBelow(unpacked, &refFiles);
        std::fprintf(stderr,
                     "ui-latency: %d ticks; download %.2f s (curl %.2f s), verify %.2f s (md5sum %.2f s), "
                     "copy %.2f s (bsdtar %.2f s); stick %d files %lld bytes, reference %d files %lld bytes\n",
                     int(lateMs.size()), download, curl, verify, md5sum, copy, bsdtar, ourFiles - 1,
                     static_cast<long long>(ourBytes), refFiles, static_cast<long long>(refBytes));
        std::printf("ui_max_block_ms: %.1f\n", lateMs.empty() ? 0.0 : *std::max_element(lateMs.begin(), lateMs.end()));
        std::printf("ui_p99_block_ms: %.1f\n", quantile(lateMs, 0.99));
        // The reference's time divided by ours, so above 1 the program was faster: curl at 3.0 s
        // against 2.0 s gives 1.50.
        std::printf("stage_ratio_download: %.2f\n", curl / download);
        std::printf("stage_ratio_verify: %.2f\n", md5sum / verify);
        std::printf("stage_ratio_copy: %.2f\n", bsdtar / copy);
        std::fprintf(stderr, "ui-latency: the whole step %.2f s, curl + md5sum + bsdtar %.2f s\n", whole,
                     curl + md5sum + bsdtar);
        // Compares the whole step with the sum of the three tools run one after the other; printed
        // only when an address was given.
        if (!givenUrl.isEmpty())
            std::printf("pipeline_ratio: %.2f\n", (curl + md5sum + bsdtar) / whole);
        // Success means the same number of files and the same total bytes as the reference, with
        // the activation file taken off; contents are not compared here.
        exitCode = ourFiles - 1 == refFiles && ourBytes == refBytes ? 0 : 1;
        QCoreApplication::quit();
    };
    // Started from inside the event loop, because quit() has no effect before exec() runs. The
    // lambda is a local of main, so its captures last as long as the loop does.
    QTimer::singleShot(0, &application, [&] { run(); });
    application.exec();
    // The instance points at a local of main, so it is cleared before that object is destroyed.
    Translations::setInstance(nullptr);
    return exitCode;
}
