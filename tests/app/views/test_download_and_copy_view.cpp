/*
 * Drives the last step of the home page, where a package is downloaded, verified, unpacked onto a
 * stick and read back, and checks what the user sees on the way. Step builds the scene: serve()
 * may put a loopback backend in place, hooks such as onUnzipper are set next, and start() makes
 * the choices, builds the page and moves to the step. Tests then wait for a WorkflowPhase or a
 * visible widget, click, and compare texts, files, requests and metric events. The last test runs
 * the complete local build instead.
 */
#include "backend_download_controller.h"
#include "service/account_loader.h"
#include "controls/icon_text_button.h"
#include "fake_proxy_channel.h"
#include "local_build.h"
#include "log_collector.h"
#include "main/main_window.h"
#include "main/startup.h"
#include "pages/home_page.h"
#include "data/storage_device_detection.h"
#include "fake_storage_devices.h"
#include "faulty_stick_mount.h"
#include "scratch_mount.h"
#include "screen_context.h"
#include "screen_driver.h"
#include "test_backend.h"
#include "test_certificates.h"
#include "test_files.h"
#include "utils/brand_text.h"
#include "utils/file_size_converter.h"
#include "views/copy_progress_widget.h"
#include "views/progress_widget.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QProcess>
#include <QRandomGenerator>
#include <QStackedWidget>
#include <QtTest>

using namespace ScreenDriver;

namespace {

// The account that Step loads must hold a vehicle with this number: start() searches the session
// for it, and update() takes the first update filed under it.
const QString vin = QStringLiteral("WORV3GF05NK482913"); // USB activation file "/ACTIVATION/zun.bin"
const QString packagePath = QStringLiteral("/packages/NAVI_EU_2025_10.zip");

QByteArray randomBytes(qsizetype size)
{
    // The fixed seed gives the same bytes on each run, so sizes and digests of a failing run can
    // be reproduced. The buffer may start uninitialised because the loop writes each byte before
    // it is returned.
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(7);
    for (auto &byte : bytes)
        byte = char(generator.bounded(256));
    return bytes;
}

QString md5Hex(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

const QByteArray &demoPackage()
{
    // Read from disk on the first call and kept for the rest of the run. The returned reference
    // stays valid after a test ends, so tests hold it without a copy; the damaged download, which
    // needs other bytes, changes a copy.
    static const QByteArray bytes = readFile(DevDownloadController::packagePath());
    return bytes;
}

// The home page on the last step of the local account's first vehicle, its
// first update and a folder that stands for the stick. The package comes from
// the local build's server unless a test serves it from the loopback backend.
struct Step
{
    // Members go in reverse order of declaration, so this context outlives the window, the
    // devices, the backend and the controller declared after it. The page is deleted earlier
    // still, by the destructor's body. Moving a member up or down changes that order.
    ScreenContext screens;
    MainWindow window{"ORVO Download Manager"};
    QStackedWidget *pages = new QStackedWidget;
    HomePage *page = nullptr;
    QTemporaryDir stickDir;
    // The stick is plugged in for the USB step too.
    FakeStorageDevices devices{screens.dir.filePath("devices.json")};
    std::unique_ptr<TestBackend> backend;
    // Shared with screens.downloadController, so a test can set delays or faults here after
    // serve() and the page's own work meets them. It stays null in tests that don't call serve(),
    // which use the local build's server.
    std::shared_ptr<BackendDownloadController> controller;

    ~Step()
    {
        delete page; // the areas go before the downloader and the backend
    }

    Step()
    {
        screens.timers = scaledTimers(20);
        AccountLoader loader(screens.integration, Logger::get(QStringLiteral("Test")));
        // Waits until the session and the update records are in screens.updates. update() and
        // start() read them straight away and would find nothing without this wait.
        await(loader.load(AuthToken(DevVuroService::testGcid, QStringLiteral("token"), 3599), &screens.updates));
    }

    // Must run before start(), since the page is built from a context that should already name
    // this controller. The returned reference lets a test add a setup delay, a failing setup or a
    // differing source checksum in the same statement.
    BackendDownloadController &serve(QByteArray content, TestBackend::FileOptions options = {})
    {
        backend = std::make_unique<TestBackend>();
        backend->serveFile(packagePath, std::move(content), options);
        controller = std::make_shared<BackendDownloadController>(screens.downloadManager, backend->url(packagePath));
        screens.downloadController = controller;
        return *controller;
    }

    FullUpdate update() const { return screens.updates.fullUpdatesByVin.value(vin).fullUpdates().first(); }

    StorageDevice stick(std::optional<QString> name = QStringLiteral("MAPSTICK")) const
    {
        // The sizes are what the record claims, not what the temporary folder has. The status is
        // allGood as if the USB step had passed the stick, so a real problem on it shows up in the
        // check before the copy.
        return StorageDevice(std::move(name), stickDir.path(), QStringLiteral("FAT32"), 64'000'000'000, 64'000'000'000,
                             USBStatus::allGood, true, QStringLiteral("usb"));
    }

    // Chooses, with the update record changed where a test says so, then goes to the last step.
    void start(std::optional<FullUpdate> chosen = {}, std::optional<StorageDevice> device = {})
    {
        // Choices come first, the fake device list next and the page after both, so the page is
        // built with a complete selection. The chosen stick must also be listed as plugged in;
        // name, mount point and sizes are therefore taken from the same record. An unnamed stick
        // is listed with an empty name.
        const Vehicle vehicle = *std::find_if(screens.updates.session->vehicles().cbegin(),
                                              screens.updates.session->vehicles().cend(),
                                              [](const Vehicle &v) { return v.vin() == vin; });
        screens.views.toggleVehicleSelection(0, vehicle);
        screens.views.toggleMapSelection(0, chosen.value_or(update()));
        const StorageDevice chosenStick = device.value_or(stick());
        screens.views.toggleUsbSelection(chosenStick);
        devices.set({{chosenStick.name().value_or(QString()), chosenStick.mountingPoint(), chosenStick.fileSystem(),
                      chosenStick.totalSpace(), chosenStick.availableSpace(), true}});
        page = new HomePage(screens.context());
        pages->addWidget(page);
        window.setPage(pages);
        window.show();
        // Steps count from 0, so three moves lead from the vehicle step past the map and USB steps
        // to step 3, the one under test.
        for (int i = 0; i < 3; ++i)
            screens.stepper.next();
    }

    // As the application root does on a language change: the new page is
    // made while the old one is still there, and the old one goes a moment later.
    void rebuild()
    {
        // removeWidget takes the page out of the stack without deleting it, and deleteLater waits
        // for the event loop, so both pages exist while the new one is built. The member then
        // points at the new page, which is the one the destructor deletes. Deleting the old page
        // first would hide errors in handing over running work.
        HomePage *old = page;
        pages->removeWidget(old);
        old->hide();
        old->deleteLater();
        page = new HomePage(screens.context());
        pages->setCurrentIndex(pages->addWidget(page));
    }

    // The update record for content served by the backend.
    FullUpdate updateFor(const QByteArray &content, const QString &checksum = {}) const
    {
        // Keeps the record's name, file name and address and replaces size and checksum with those
        // of the given bytes. Passing another digest makes a complete transfer fail its check: the
        // file arrives whole, but its MD5 differs from the record.
        const FullUpdate u = update();
        return FullUpdate(u.name(), u.fileName(), u.url(), content.size(),
                          checksum.isEmpty() ? md5Hex(content) : checksum, u.newer());
    }

    // The name must match the file name in the update record. While a transfer runs, its bytes are
    // in the .partial file beside it; the checks for cancelled and failed downloads look at one or
    // the other.
    QString finalFile() const { return screens.downloadFolder() + QStringLiteral("/NAVI_EU_2025_10.zip"); }
    QString partialFile() const { return finalFile() + QStringLiteral(".partial"); }
    std::shared_ptr<DownloadTask> task() const { return screens.downloadManager->currentTask(); }
    WorkflowPhase state() const { return screens.views.phase(); }

    // Areas are found by visibility as well as by name, so null means that the area isn't shown at
    // the moment. The waits in the tests rely on this to tell one stage of the step from the next.
    QWidget *downloadArea() const { return findVisible(page, QStringLiteral("DownloadProgressWidget")); }
    QWidget *copyArea() const { return findVisible(page, QStringLiteral("CopyProgressWidget")); }
    ProgressWidget *downloadView() const
    {
        QWidget *area = downloadArea();
        return area ? area->findChild<ProgressWidget *>() : nullptr;
    }
    IconTextButton *downloadAction() const
    {
        QWidget *area = downloadArea();
        return area ? findVisible<IconTextButton>(area, QStringLiteral("progressAction")) : nullptr;
    }
    MivraDialogPopup *dialog(const QString &name) const { return findVisible<MivraDialogPopup>(&window, name); }
    bool waitForTransfer() const
    {
        // There is no task while the download is being set up, hence the first test. Progress
        // above zero shows that bytes have arrived, so a pause or a question that follows acts on
        // a transfer that is really running.
        return waitFor([this] { return task() && task()->progress().value() > 0; });
    }
    QColor color(MivraColorId id) const { return screens.theme->colors().color(id); }
};

using Setup = std::function<void(Step &)>;
using Condition = std::function<bool(const Step &)>;

} // namespace

// Lets test tables hold functions. A row stores how to reach a state and how to recognise it, and
// QFETCH takes both out of a QVariant again, which works with types known to Qt's type system.
Q_DECLARE_METATYPE(Setup)
Q_DECLARE_METATYPE(Condition)
Q_DECLARE_METATYPE(MivraColorId)

class TestDownloadAndCopyView : public QObject
{
    Q_OBJECT

private slots:
    // Turns Qt's standard paths to test locations before a Step is built, so settings and cached
    // data kept under the usual paths stay untouched.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void progressFigures_data()
    {
        QTest::addColumn<double>("progress");
        QTest::addColumn<QString>("percent");
        QTest::addColumn<double>("bar");
        QTest::newRow("nothing yet") << 0.0 << "0.0%" << 0.0;
        QTest::newRow("rounded to one decimal") << 0.42366 << "42.4%" << 0.42366;
        QTest::newRow("all") << 1.0 << "100.0%" << 1.0;
        QTest::newRow("more bytes than announced") << 1.2 << "100.0%" << 1.0;
        QTest::newRow("not a number") << std::nan("") << "0.0%" << 0.0;
        QTest::newRow("negative") << -0.5 << "0.0%" << 0.0;
    }

    void progressFigures()
    {
        QFETCH(double, progress);
        QFETCH(QString, percent);
        QFETCH(double, bar);
        ScreenContext screens;
        QCOMPARE(ProgressWidget::percentText(progress), percent);
        ProgressWidget view(*screens.theme);
        // The raw value goes in, so the view itself has to limit it. For 1.2 the bar must read
        // 1.0, and for NaN or -0.5 it must read 0.0, as the percent text does.
        view.setBar(progress, Qt::black);
        QCOMPARE(view.barValue(), bar);
        // With the Windows rule a GB is 1024 × 1024 × 1024 bytes, so the total reads 4.00 GB. For
        // the row 0.42366 the done part is 0.42366 × 4 = 1.69464, which gives "1.69 GB of 4.00
        // GB".
        const FileSizeConverter windows(QStringLiteral("windows"));
        QCOMPARE(ProgressWidget::sizeLine(progress, 4.0 * 1024 * 1024 * 1024, windows),
                 QString::number(bar * 4, 'f', 2) + " GB of 4.00 GB");
    }

    void speedText()
    {
        QCOMPARE(ProgressWidget::speedText(0.0), QString());
        QCOMPARE(ProgressWidget::speedText(2.46), QStringLiteral(" (2.5 MB/s)"));
    }

    // Figures are written as the chosen language writes numbers.
    void figuresInTheChosenLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("percent");
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("speed");
        QTest::addColumn<QString>("stick");
        QTest::newRow("English") << "en"
                                 << "31.0%"
                                 << "1.50 GB"
                                 << " (2.5 MB/s)"
                                 << "\"MAPSTICK\"";
        QTest::newRow("German") << "de"
                                << "31,0\u00A0%"
                                << "1,50 GB"
                                << " (2,5 MB/s)"
                                << "„MAPSTICK“";
        QTest::newRow("Russian") << "ru"
                                 << "31,0\u00A0%"
                                 << "1,50 GB"
                                 << " (2,5 MB/s)"
                                 << "«MAPSTICK»";
        QTest::newRow("Turkish") << "tr"
                                 << "%31,0"
                                 << "1,50 GB"
                                 << " (2,5 MB/s)"
                                 << "“MAPSTICK”";
        QTest::newRow("Japanese") << "ja"
                                  << "31.0%"
                                  << "1.50 GB"
                                  << " (2.5 MB/s)"
                                  << "「MAPSTICK」";
    }

    void figuresInTheChosenLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, percent);
        QFETCH(QString, size);
        QFETCH(QString, speed);
        QFETCH(QString, stick);
        ScreenContext screens;
        screens.translations.setLanguage(language);
        // The static helpers below take no language and follow the one chosen here. The guard sets
        // English again when the test is left, also when a failed QCOMPARE returns early, so that
        // later tests can compare English texts.
        auto restoreLanguage = qScopeGuard([&] { screens.translations.setLanguage(QStringLiteral("en")); });
        QCOMPARE(ProgressWidget::percentText(0.31), percent);
        QCOMPARE(FileSizeConverter(QStringLiteral("windows")).formatGB(1.5 * 1024 * 1024 * 1024), size);
        QCOMPARE(ProgressWidget::speedText(2.46), speed);
        QCOMPARE(CopyProgressWidget::usbName(StorageDevice(QStringLiteral("MAPSTICK"), QStringLiteral("/media/a"),
                                                           QStringLiteral("exFAT"), 0, 0, USBStatus::allGood, true,
                                                           QStringLiteral("usb"))),
                 stick);
    }

    // What the download area shows in each state it reaches, each reached the real way.
    void downloadAreaViews_data()
    {
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<Condition>("reached");
        QTest::addColumn<QString>("title"); // key, then what follows it
        QTest::addColumn<QString>("titleEnd");
        QTest::addColumn<MivraColorId>("bar");
        QTest::addColumn<double>("barValue");
        QTest::addColumn<QString>("lower");  // key (with the companion service) or the line's start
        QTest::addColumn<QString>("action"); // key, empty: none
        // The setups run after this method has returned, so they capture the bytes by value.
        // QByteArray shares its data between copies, so this costs little.
        const QByteArray content = randomBytes(600'000);
        // No pause button before there is a transfer to pause.
        QTest::newRow("setting up") << Setup([content](Step &s) {
            // A set-up of five seconds outlasts the test's look at the area. The area is visible
            // early, but there is no task yet, and so no button is expected.
            s.serve(content).setupDelay = std::chrono::milliseconds(5000);
            s.start(s.updateFor(content));
        }) << Condition([](const Step &s) { return s.downloadView() != nullptr; })
                                    << "downloadMessageDownloadProgress"
                                    << " 0.0%" << MivraColorId::in_progress << 0.0 << "0.00 GB of 0.00 GB"
                                    << "";
        QTest::newRow("downloading") << Setup([content](Step &s) {
            // The backend takes the request and then sends no content, so a task exists while its
            // progress stays at 0. That keeps the figures fixed at 0.0% and still brings out the
            // pause button.
            s.serve(content, {.stallAfter = 0});
            s.start(s.updateFor(content));
        }) << Condition([](const Step &s) { return s.task() != nullptr; })
                                     << "downloadMessageDownloadProgress"
                                     << " 0.0%" << MivraColorId::in_progress << 0.0 << "0.00 GB of 0.00 GB"
                                     << "downloadButtonPause";
        QTest::newRow("verifying") << Setup([content](Step &s) {
            s.serve(content).verifyStep = std::chrono::milliseconds(3000);
            s.start(s.updateFor(content));
        }) << Condition([](const Step &s) { return s.state() == WorkflowPhase::verifying; })
                                   << "downloadMessageVerifyDownload"
                                   << " 0.0%" << MivraColorId::in_progress << 0.0 << ""
                                   << "";
        QTest::newRow("setup failed") << Setup([content](Step &s) {
            s.serve(content).setupFails = true;
            s.start(s.updateFor(content));
        }) << Condition([](const Step &s) { return s.state() == WorkflowPhase::downloadSetupError; })
                                      << "downloadMessageDownloadFailed"
                                      << "" << MivraColorId::red_tag_bg << 1.0 << "downloadMessageLoginAgain"
                                      << "";
        QTest::newRow("source checksum differs") << Setup([content](Step &s) {
            s.serve(content).sourceMatches = false;
            s.start(s.updateFor(content));
        }) << Condition([](const Step &s) { return s.state() == WorkflowPhase::providerChecksumError; })
                                                 << "downloadMessageDownloadFailed"
                                                 << "" << MivraColorId::red_tag_bg << 1.0
                                                 << "downloadMessageErrorSourceCorrupted"
                                                 << "";
        QTest::newRow("downloaded file corrupt") << Setup([content](Step &s) {
            // The transfer completes, but the record asks for another digest, so the check of the
            // file fails. Of the failures in this table it is the one that offers a retry.
            s.serve(content);
            s.start(s.updateFor(content, md5Hex("something else")));
        }) << Condition([](const Step &s) { return s.state() == WorkflowPhase::fileChecksumError; })
                                                 << "downloadMessageDownloadFailed"
                                                 << "" << MivraColorId::error_icon_and_text << 1.0
                                                 << "downloadMessageErrorDownloadCorrupted"
                                                 << "downloadButtonRetryDownload";
    }

    void downloadAreaViews()
    {
        QFETCH(Setup, setup);
        QFETCH(Condition, reached);
        QFETCH(QString, title);
        QFETCH(QString, titleEnd);
        QFETCH(MivraColorId, bar);
        QFETCH(double, barValue);
        QFETCH(QString, lower);
        QFETCH(QString, action);
        Step s;
        setup(s);
        QVERIFY(waitFor([&] { return reached(s); }));
        QTest::qWait(60); // a poll or two
        ProgressWidget *view = s.downloadView();
        QVERIFY(view);
        QCOMPARE(view->title(), translate(title) + titleEnd);
        QCOMPARE(view->barColor(), s.color(bar));
        QCOMPARE(view->barValue(), barValue);
        // Rows give the lower line as a text key or as literal text. The prefix "download" tells
        // them apart: a key is translated with the service's name filled in, while "0.00 GB of
        // 0.00 GB" is used as written.
        const QString lowerLine = lower.startsWith("download") ? translate(lower, {{"brandService", "My Orvo"}})
                                                               : lower;
        // startsWith would accept any line for an empty expectation, so an empty one is compared
        // separately. For the others the start is enough, as more text may follow.
        if (lowerLine.isEmpty())
            QVERIFY2(view->lowerLine().isEmpty(), qPrintable(view->lowerLine()));
        else
            QVERIFY2(view->lowerLine().startsWith(lowerLine), qPrintable(view->lowerLine()));
        IconTextButton *button = s.downloadAction();
        const QString label = action.isEmpty() ? QString() : translate(action);
        QCOMPARE(button ? button->label() : QString(), label);
        QCOMPARE(button ? button->accessibleName() : QString(), label);
        // The copy area waits, greyed, naming the stick.
        auto *standby = findVisible<ProgressWidget>(s.page, "CopyStandbyWidget");
        QVERIFY(standby);
        QCOMPARE(standby->title(), translate("copyMessageCopy", {{"usbName", "\"MAPSTICK\""}}));
        QCOMPARE(standby->barColor(), s.color(MivraColorId::disabled_button_bg));
    }

    void pausingTwiceResumes()
    {
        Step s;
        const QByteArray content = randomBytes(3'000'000);
        // 3'000'000 bytes at 600'000 a second take about five seconds, which leaves time to pause
        // and resume before the transfer ends by itself.
        s.serve(content, {.bytesPerSecond = 600'000});
        s.start(s.updateFor(content));
        QVERIFY(s.waitForTransfer());
        click(s.downloadAction());
        QCOMPARE(s.task()->status().value(), DownloadStatus::paused);
        QCOMPARE(s.downloadView()->title(),
                 "Download paused: " + ProgressWidget::percentText(s.task()->progress().value()));
        QCOMPARE(s.downloadView()->barColor(), s.color(MivraColorId::progress_paused));
        QCOMPARE(s.downloadAction()->label(), translate("downloadButtonResume"));

        click(s.downloadAction());
        QCOMPARE(s.task()->status().value(), DownloadStatus::downloading);
        QCOMPARE(s.downloadAction()->label(), translate("downloadButtonPause"));
        // The status alone could say downloading with a dead connection, so progress has to pass
        // the value it had at the moment of resuming.
        const double resumedAt = s.task()->progress().value();
        QVERIFY(waitFor([&] { return s.task()->progress().value() > resumedAt; }));
    }

    // Any dialog holds the transfer and its end lets it go on, but a pause
    // the user made stays.
    void dialogHoldsTheTransfer_data()
    {
        QTest::addColumn<bool>("userPaused");
        QTest::newRow("running") << false;
        QTest::newRow("paused by the user") << true;
    }

    void dialogHoldsTheTransfer()
    {
        QFETCH(bool, userPaused);
        Step s;
        const QByteArray content = randomBytes(3'000'000);
        s.serve(content, {.bytesPerSecond = 600'000});
        s.start(s.updateFor(content));
        QVERIFY(s.waitForTransfer());
        // The user's pause comes before the dialog opens, so the code has to remember who paused.
        // In that row the transfer is paused before, during and after the dialog; in the other it
        // goes from downloading to paused and back.
        if (userPaused)
            click(s.downloadAction());
        click(find(s.page, "userButton"));
        click(find(s.page, "logoutButton"));
        MivraDialogPopup *logout = s.dialog("logoutDialog");
        QVERIFY(logout);
        QCOMPARE(s.task()->status().value(), DownloadStatus::paused);
        key(logout, Qt::Key_Escape);
        QVERIFY(waitFor([&] { return !s.dialog("logoutDialog"); }));
        QCOMPARE(s.task()->status().value(), userPaused ? DownloadStatus::paused : DownloadStatus::downloading);
    }

    void cancelDuringTheTransfer_data()
    {
        QTest::addColumn<QString>("press");
        QTest::addColumn<bool>("cancels");
        QTest::newRow("keep downloading") << "dialogSecondaryButton" << false;
        QTest::newRow("close icon") << "dialogCloseButton" << false;
        QTest::newRow("cancel download") << "dialogPrimaryButton" << true;
    }

    void cancelDuringTheTransfer()
    {
        QFETCH(QString, press);
        QFETCH(bool, cancels);
        Step s;
        const QByteArray content = randomBytes(3'000'000);
        s.serve(content, {.bytesPerSecond = 600'000});
        s.start(s.updateFor(content));
        QVERIFY(s.waitForTransfer());
        // Waits for bytes on disk, not only for progress, because the absence of this file later
        // proves the cleaning up after the cancel. Without the wait it might be absent simply
        // because nothing had been written yet.
        QVERIFY(waitFor([&] { return QFileInfo(s.partialFile()).size() > 0; }));
        LogCollector logs;
        click(findVisible(s.page, "cancelButton"));
        MivraDialogPopup *dialog = s.dialog("cancelDownloadDialog");
        QVERIFY(dialog);
        QCOMPARE(s.task()->status().value(), DownloadStatus::paused);
        QVERIFY(s.screens.stepper.popupShown());
        click(find(dialog, press));
        QVERIFY(waitFor([&] { return !s.dialog("cancelDownloadDialog"); }));
        QVERIFY(!s.screens.stepper.cancelRequested());
        QVERIFY(!s.screens.stepper.popupShown());
        // The secondary button and the close icon give the same result: the transfer goes on from
        // the pause, the step stays at 3 and no route is opened. The checks below apply to the
        // confirmed cancel.
        if (!cancels) {
            QCOMPARE(s.task()->status().value(), DownloadStatus::downloading);
            QCOMPARE(s.screens.stepper.currentStep(), 3);
            QVERIFY(s.screens.routes.isEmpty());
            return;
        }
        // The cancel works through the event loop, so the test waits for the new route before it
        // looks at the task, the partial file and the stepper. The phase reads downloading again
        // although nothing runs, because a cancel puts the workflow back to its beginning.
        QVERIFY(waitFor([&] { return !s.screens.routes.isEmpty(); }));
        QCOMPARE(s.screens.routes, QStringList{"/homePage"});
        QCOMPARE(s.task()->status().value(), DownloadStatus::canceled);
        QVERIFY(!QFile::exists(s.partialFile()));
        QCOMPARE(s.screens.stepper.currentStep(), 0);
        QCOMPARE(s.state(), WorkflowPhase::downloading);
        // The selections stay: the user starts again from the vehicle step.
        QCOMPARE(s.screens.views.selectedUpdate->checksum(), md5Hex(content));
        QCOMPARE(s.screens.views.selectedUsbPath, s.stickDir.path());
        QVERIFY(logs.contains("INFO DownloadProgressWidget - Download has been cancelled."));
    }

    void retryAfterAChecksumMismatchDownloadsFromTheStart()
    {
        Step s;
        const QByteArray content = randomBytes(500'000);
        s.serve(content);
        // The record asks for a digest the content doesn't have, and the backend keeps serving the
        // same content. Both attempts therefore end in the same mismatch, which gives two
        // countable rounds: two requests, two mismatch events and two setups.
        s.start(s.updateFor(content, md5Hex("the record's digest")));
        QVERIFY(waitFor([&] { return s.state() == WorkflowPhase::fileChecksumError; }));
        // Metric events go out one per event-loop turn.
        QVERIFY(waitFor([&] { return s.screens.events("mivra_computed_checksum_mismatch").size() == 1; }));
        QVERIFY(QFile::exists(s.finalFile()));
        QCOMPARE(s.backend->hits(packagePath), 1);

        LogCollector logs;
        click(s.downloadAction());
        // The request count is awaited first because the phase is still fileChecksumError from the
        // first round until the retry begins. Waiting for the phase alone could succeed at once.
        QVERIFY(waitFor([&] { return s.backend->hits(packagePath) == 2; }));
        // The final file went first, so the transfer asks for everything again.
        QCOMPARE(s.backend->lastRequest(packagePath).headers.value("range"), QStringLiteral("bytes=0-"));
        QVERIFY(logs.contains("INFO DownloadProgressWidget - User clicked on Retry download."));
        QVERIFY(waitFor([&] { return s.screens.events("mivra_computed_checksum_mismatch").size() == 2; }));
        QCOMPARE(s.state(), WorkflowPhase::fileChecksumError);
        QCOMPARE(s.controller->setups, 2);
    }

    // The window's close button while the step runs, by how far it has come.
    void closeRules_data()
    {
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<Condition>("reached");
        QTest::addColumn<QString>("dialog"); // empty: the window closes at once
        const QByteArray content = randomBytes(600'000);
        // 100'000 of 600'000 bytes arrive and the rest is held back, so the download stays open at
        // about a sixth for as long as the row needs it.
        const Setup stalled = [content](Step &s) {
            s.serve(content, {.stallAfter = 100'000});
            s.start(s.updateFor(content));
        };
        QTest::newRow("downloading") << stalled << Condition([](const Step &s) {
            return s.task() && s.task()->progress().value() > 0;
        }) << "closeDownloadDialog";
        QTest::newRow("verifying") << Setup([content](Step &s) {
            s.serve(content).verifyStep = std::chrono::milliseconds(3000);
            s.start(s.updateFor(content));
        }) << Condition([](const Step &s) { return s.state() == WorkflowPhase::verifying; })
                                   << "closeVerifyDialog";
        QTest::newRow("verification failed") << Setup([content](Step &s) {
            s.serve(content);
            s.start(s.updateFor(content, md5Hex("other")));
        }) << Condition([](const Step &s) { return s.state() == WorkflowPhase::fileChecksumError; })
                                             << "closeVerifyDialog";
        QTest::newRow("setup failed") << Setup([content](Step &s) {
            s.serve(content).setupFails = true;
            s.start(s.updateFor(content));
        }) << Condition([](const Step &s) { return s.state() == WorkflowPhase::downloadSetupError; })
                                      << "";
        QTest::newRow("copying") << Setup([](Step &s) {
            // With the package in the download folder and the download marked finished before
            // start(), the step opens on the copy and no transfer comes first.
            QFile::copy(DevDownloadController::packagePath(), s.finalFile());
            s.screens.views.finishDownload();
            s.start();
        }) << Condition([](const Step &s) { return s.copyArea() != nullptr; })
                                 << "closeCopyDialog";
        QTest::newRow("copy failed") << Setup([stalled](Step &s) {
            // The held transfer is just the background here. The controller is then moved to the
            // failed copy by hand, so the row tests the close rule for that phase without a real
            // failure on the stick.
            stalled(s);
            s.screens.views.finishDownload();
            s.screens.views.zipFileCopyError();
        }) << Condition([](const Step &s) { return s.copyArea() != nullptr; })
                                     << "closeCopyDialog";
        QTest::newRow("copy finished") << Setup([stalled](Step &s) {
            stalled(s);
            s.screens.views.finishDownload();
            s.screens.views.finishCopy();
        }) << Condition([](const Step &s) { return findVisible(s.page, "ProcessCompletedPage") != nullptr; })
                                       << "";
    }

    void closeRules()
    {
        QFETCH(Setup, setup);
        QFETCH(Condition, reached);
        QFETCH(QString, dialog);
        Step s;
        setup(s);
        QVERIFY(waitFor([&] { return reached(s); }));
        s.screens.window.userClose();
        // An empty name means that the window closes at the first press. In the other rows that
        // press opens the question, and the window closes after its primary button is clicked.
        if (dialog.isEmpty()) {
            QCOMPARE(s.screens.window.closed, 1);
            return;
        }
        QCOMPARE(s.screens.window.closed, 0);
        MivraDialogPopup *shown = s.dialog(dialog);
        QVERIFY(shown);
        QVERIFY(s.screens.stepper.popupShown());
        if (dialog == "closeDownloadDialog")
            QCOMPARE(s.task()->status().value(), DownloadStatus::paused);
        // A second press while the question is open asks nothing more.
        s.screens.window.userClose();
        QCOMPARE(s.page->window()->findChildren<MivraDialogPopup *>().size(), 1);
        click(find(shown, "dialogPrimaryButton"));
        QCOMPARE(s.screens.window.closed, 1);
        QVERIFY(!s.screens.window.preventClose);
    }

    void keepGoingAfterTheCloseQuestionResumes()
    {
        Step s;
        const QByteArray content = randomBytes(3'000'000);
        s.serve(content, {.bytesPerSecond = 600'000});
        s.start(s.updateFor(content));
        QVERIFY(s.waitForTransfer());
        s.screens.window.userClose();
        MivraDialogPopup *dialog = s.dialog("closeDownloadDialog");
        QVERIFY(dialog);
        QCOMPARE(s.task()->status().value(), DownloadStatus::paused);
        click(find(dialog, "dialogSecondaryButton"));
        QVERIFY(waitFor([&] { return !s.dialog("closeDownloadDialog"); }));
        QCOMPARE(s.task()->status().value(), DownloadStatus::downloading);
        QCOMPARE(s.screens.window.closed, 0);
        QVERIFY(s.screens.window.preventClose);
    }

    void aStalledTransferSaysSo()
    {
        Step s;
        const QByteArray content = randomBytes(2'000'000);
        // A quarter of the content arrives before the backend falls silent, so this is a stall
        // within a running transfer and not one at its start.
        s.serve(content, {.stallAfter = 500'000});
        s.start(s.updateFor(content));
        const QString stalled = translate("downloadMessageNoProgress");
        QVERIFY(waitFor([&] { return s.downloadView() && s.downloadView()->lowerLine().contains(stalled); }));
        QVERIFY(!s.downloadView()->lowerLine().contains("MB/s"));
        s.backend->releaseStalls();
        // After the release the remaining bytes may arrive so fast that the download phase is over
        // before the next look. Leaving the phase therefore counts as well as the note going away;
        // testing the phase first also avoids asking for a view that is no longer shown.
        QVERIFY(waitFor([&] {
            return s.state() != WorkflowPhase::downloading || !s.downloadView()->lowerLine().contains(stalled);
        }));
    }

    // A connection cut halfway: the transfer resumes where it stopped, and the
    // stick ends up with exactly the package's files and the activation file.
    void cutConnectionResumesAndTheStickGetsThePackage()
    {
        Step s;
        const QByteArray &package = demoPackage();
        QVERIFY(package.size() > 1'000'000);
        // cutTimes = 1 lets a later request run to its end. With a package of 2'000'000 bytes, for
        // example, the first answer would break off at 1'000'000, and the next request has to ask
        // from a position above 0.
        s.serve(package, {.cutAfter = package.size() / 2, .cutTimes = 1});
        s.start(s.updateFor(package));
        QVERIFY(waitFor([&] { return s.screens.views.copyFinished(); }, 60000));
        const auto requests = s.backend->requests();
        QVERIFY(requests.size() >= 2);
        QCOMPARE(requests.first().headers.value("range"), QStringLiteral("bytes=0-"));
        // The exact position isn't pinned, since bytes still on the way at the cut may or may not
        // have reached the file. It just must not be the beginning again.
        QVERIFY(requests.last().headers.value("range") != QStringLiteral("bytes=0-"));
        QCOMPARE(readFile(s.finalFile()), package);

        QMap<QString, QByteArray> onStick = filesBelow(s.stickDir.path());
        // take() removes the activation file from the map, so the comparison with the unpacked
        // package covers the rest exactly: a missing, changed or additional file on the stick
        // fails it.
        const QByteArray activation = onStick.take(QStringLiteral("ACTIVATION/zun.bin"));
        const Zun zun = s.screens.updates.fullUpdatesByVin.value(vin).zun();
        QCOMPARE(activation, QByteArray::fromBase64(zun.value().toLatin1()));
        QCOMPARE(onStick, referenceContent(s.finalFile()));
        // Metric events go out one per turn of the event loop; the copy's is the last.
        QVERIFY(waitFor([&] { return !s.screens.events("mivra_unzip_success").isEmpty(); }));
        // The package was requested at least twice, yet it counts as one download; the resumed
        // part must not report a start of its own.
        for (const char *event : {"mivra_download_started", "mivra_download_completed",
                                  "mivra_computed_checksum_success", "mivra_unzip_success"})
            QCOMPARE(s.screens.events(event).size(), 1);
        QVERIFY(waitFor([&] { return findVisible(s.page, "ProcessCompletedPage") != nullptr; }));
        QVERIFY(!s.screens.window.preventClose);
    }

    // The stick pulled out while it is written: nothing is reported as done;
    // the stick error panel leads back to the USB step, and a new copy runs
    // once a stick is chosen again.
    void stickRemovedDuringTheCopy()
    {
        Step s;
        const QString stick = s.stickDir.path();
        // The hook is set before start() and gets the unzipper of the copy. The stick's folder is
        // deleted at a progress above 0, while files are being written. The flag is in a shared
        // pointer because the listener is a closure that outlives this lambda, and once the folder
        // is gone it isn't deleted again.
        s.screens.onUnzipper = [stick](UnzipperManager &manager) {
            auto removed = std::make_shared<bool>(false);
            manager.unzipProgress().addListener([stick, removed](const double &progress) {
                if (progress > 0 && !*removed)
                    *removed = QDir(stick).removeRecursively();
            });
        };
        s.start();
        QVERIFY(waitFor([&] { return s.state() == WorkflowPhase::usbError || s.state() == WorkflowPhase::copyError; },
                        60000));
        QVERIFY(!s.screens.views.copyFinished());
        QVERIFY(findVisible(s.page, "downloadFinishedLine"));
        // The unpacking may have written everything into the removed folders before
        // it noticed; the check of the entries on the stick then fails the copy.
        if (s.state() == WorkflowPhase::copyError) {
            QVERIFY(findVisible(s.copyArea(), "progressAction"));
            return;
        }
        QWidget *panel = findVisible(s.page, "USBErrorWidget");
        QVERIFY(panel);
        LogCollector logs;
        // The new copy would run the hook again and lose its stick as well.
        s.screens.onUnzipper = {};
        click(find(panel, "selectUsbButton"));
        QVERIFY(logs.contains("INFO USBErrorWidget - Go to USB drive clicked."));
        QCOMPARE(s.screens.stepper.currentStep(), 2);
        // The phase is downloaded, not downloading: the package on disk is kept, so the way back
        // leads to a new copy alone.
        QCOMPARE(s.state(), WorkflowPhase::downloaded);
        QVERIFY(QDir().mkpath(stick));
        click(findVisible(s.page, "nextButton"));
        QVERIFY(waitFor([&] { return s.screens.views.copyFinished(); }, 60000));
        QVERIFY(QFile::exists(stick + "/ACTIVATION/zun.bin"));
    }

    void stickNoLongerFitsAfterTheCheck()
    {
        Step s;
        QVERIFY(writeFile(s.stickDir.filePath("holiday.jpg"), "photo"));
        LogCollector logs;
        s.start();
        QVERIFY(waitFor([&] { return s.screens.views.downloadFinished(); }, 30000));
        QCOMPARE(s.state(), WorkflowPhase::usbError);
        QVERIFY(logs.contains("INFO DownloadProgressWidget - USB pre-copy validation result: isNotEmpty"));
        QVERIFY(waitFor([&] { return findVisible(s.page, "USBErrorWidget") != nullptr; }));
        // The panel says what the check found, as the stick's card would.
        QVERIFY(shownText(findVisible<QLabel>(s.page, "usbErrorMessage"))
                    .startsWith(translate("usbMessageErrorNotEmpty").section('{', 0, 0)));
        auto *finished = findVisible<ProgressWidget>(s.page, "downloadFinishedLine");
        QVERIFY(finished);
        QCOMPARE(finished->title(), translate("downloadMessageDownloadCompleted"));
        QCOMPARE(finished->barColor(), s.color(MivraColorId::check_icon_ready_to_use));
        QCOMPARE(finished->lowerLine(), QStringLiteral("0.04 GB"));
        QVERIFY(!s.downloadArea());
        QVERIFY(s.screens.events("mivra_unzip_success").isEmpty());
    }

    void copyAgainAfterMissingFiles()
    {
        Step s;
        QVERIFY(QFile::copy(DevDownloadController::packagePath(), s.finalFile()));
        s.screens.views.finishDownload();
        // Puts the workflow into the failed copy before the page exists, so the page has to draw
        // the error and its retry button from the phase alone.
        s.screens.views.zipFileCopyError(); // entries were found missing on the stick
        s.start();
        QVERIFY(waitFor([&] { return s.copyArea() != nullptr; }));
        auto *view = s.copyArea()->findChild<ProgressWidget *>();
        QCOMPARE(view->title(), translate("copyMessageCopyFailed", {{"usbName", "\"MAPSTICK\""}}));
        QCOMPARE(view->barColor(), s.color(MivraColorId::error_icon_and_text));
        QCOMPARE(view->lowerLine(), translate("copyMessageErrorRetryCopy"));
        auto *retry = findVisible<IconTextButton>(s.copyArea(), "progressAction");
        QVERIFY(retry);
        QCOMPARE(retry->accessibleName(), translate("downloadButtonRetryCopy"));
        LogCollector logs;
        click(retry);
        QVERIFY(logs.contains("INFO CopyProgressWidget - Clicked restart unzip."));
        QVERIFY(waitFor([&] { return s.screens.views.copyFinished(); }, 60000));
        QVERIFY(QFile::exists(s.stickDir.filePath("ACTIVATION/zun.bin")));
    }

    // "Copy again" after missing files: whatever is at the stick's mount point
    // by then is checked in full, and only the stick the copy started on is
    // written to again. Two exFAT images stand for two sticks of one label.
    void copyAgainOnlyOntoTheSameStick_data()
    {
        QTest::addColumn<QString>("putIn");
        QTest::newRow("another stick holding files") << "other with files";
        QTest::newRow("another empty stick") << "other empty";
        QTest::newRow("the same stick again") << "same";
    }

    void copyAgainOnlyOntoTheSameStick()
    {
        QFETCH(QString, putIn);
        // Mounted images are needed here, since plain folders can't be unmounted or told apart as
        // sticks. If the first image can't be mounted, the test is skipped with the reason; after
        // that, a failing second mount counts as an error.
        ScratchMount first(ScratchMount::Kind::exfat, 128 * 1024 * 1024);
        if (!first.isMounted())
            QSKIP(qPrintable(first.skipReason()));
        ScratchMount second(ScratchMount::Kind::exfat, 128 * 1024 * 1024);
        QVERIFY(second.isMounted());
        if (putIn == "other with files") {
            QVERIFY(writeFile(second.path() + "/holiday.jpg", "photo"));
            QVERIFY(writeFile(second.path() + "/._holiday.jpg", "resource fork"));
        }
        // Taken before the retry, so that the comparison at the end shows whether a file was
        // added, changed or removed on the stick that doesn't belong to this copy.
        const QMap<QString, QByteArray> otherStick = filesBelow(second.path());

        Step s;
        QVERIFY(QFile::copy(DevDownloadController::packagePath(), s.finalFile()));
        s.screens.views.finishDownload();
        // The first copy ends with a file missing on the stick.
        auto spoiled = std::make_shared<bool>(false);
        const QString mount = first.path();
        // One file is deleted when the unzipper reports finished, so the check of the stick that
        // follows finds an entry missing and gives copyError. The flag makes this happen once, as
        // the retry onto the same stick has to succeed. It is set only if a file was really
        // removed.
        s.screens.onUnzipper = [spoiled, mount](UnzipperManager &manager) {
            QObject::connect(&manager, &UnzipperManager::statusChanged, [spoiled, mount](UnzipperStatus status) {
                if (status != UnzipperStatus::finished || *spoiled)
                    return;
                QDirIterator it(mount, QDir::Files, QDirIterator::Subdirectories);
                *spoiled = it.hasNext() && QFile::remove(it.next());
            });
        };
        const StorageDevice chosen(QStringLiteral("MAPSTICK"), mount, QStringLiteral("FAT32"), 64'000'000'000,
                                   64'000'000'000, USBStatus::allGood, true, QStringLiteral("usb"));
        s.start({}, chosen);
        QVERIFY(waitFor([&] { return s.state() == WorkflowPhase::copyError; }, 60000));
        QVERIFY(*spoiled);

        // The mount point is the same path in both branches. With the other stick it holds a
        // different file system, so a check by path or label alone would take it for the first
        // one.
        if (putIn == "same") {
            QVERIFY(first.remount({})); // pulled out and put back
        } else {
            QVERIFY(first.unmount());
            QVERIFY(second.moveTo(mount));
        }
        auto *retry = findVisible<IconTextButton>(s.copyArea(), "progressAction");
        QVERIFY(retry);
        click(retry);
        if (putIn == "same") {
            QVERIFY(waitFor([&] { return s.screens.views.copyFinished(); }, 60000));
            QMap<QString, QByteArray> onStick = filesBelow(mount);
            QVERIFY(onStick.remove(QStringLiteral("ACTIVATION/zun.bin")) == 1);
            QCOMPARE(onStick, referenceContent(s.finalFile()));
            return;
        }
        QVERIFY(waitFor([&] { return s.state() == WorkflowPhase::usbError; }, 30000));
        QVERIFY(waitFor([&] { return findVisible(s.page, "USBErrorWidget") != nullptr; }));
        QVERIFY(!s.screens.views.copyFinished());
        QCOMPARE(filesBelow(mount), otherStick);
        // A map of files can't show an empty folder, so folders made for a copy are looked for
        // separately.
        QCOMPARE(QDir(mount).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
    }

    // The size line names the unpacked total from the copy's first frame, not
    // "0.00 GB of 0.00 GB" until the next poll.
    void copySizeLineShowsTheTotalAtOnce()
    {
        Step s;
        QVERIFY(QFile::copy(DevDownloadController::packagePath(), s.finalFile()));
        s.screens.views.finishDownload();
        s.start();
        const QString copying = translate("copyMessageCopyProgress", {{"usbName", "\"MAPSTICK\""}}) + " ";
        ProgressWidget *view = nullptr;
        // Takes the view at the first title that names a running copy and looks at the size line
        // right after. Waiting longer would let a later poll fill in the total, and the test would
        // no longer prove anything.
        QVERIFY(waitFor([&] {
            view = s.copyArea() ? s.copyArea()->findChild<ProgressWidget *>() : nullptr;
            return view && view->title().startsWith(copying);
        }));
        QVERIFY2(!view->lowerLine().contains(" of 0.00 GB"), qPrintable(view->lowerLine()));
        QVERIFY(waitFor([&] { return s.screens.views.copyFinished(); }, 60000));
    }

    void cancelDuringTheCopyKeepsWhatIsOnTheStick()
    {
        Step s;
        QVERIFY(QFile::copy(DevDownloadController::packagePath(), s.finalFile()));
        s.screens.views.finishDownload();
        // The area as the question finds it: the unpacking goes on meanwhile
        // and may reach its end before the test looks again.
        QString title, lowerLine;
        QColor barColor;
        // Asks to cancel from inside the progress signal, so the copy is certain to be running,
        // and notes title, line and colour at that moment. The two stepper conditions keep later
        // progress from asking again while the question is open or the cancel is under way.
        s.screens.onUnzipper = [&](UnzipperManager &manager) {
            manager.unzipProgress().addListener([&](const double &progress) {
                if (progress > 0 && !s.screens.stepper.cancelRequested() && !s.screens.stepper.popupShown()) {
                    s.screens.stepper.promptToCancel();
                    auto *shown = s.copyArea()->findChild<ProgressWidget *>();
                    title = shown->title();
                    lowerLine = shown->lowerLine();
                    barColor = shown->barColor();
                }
            });
        };
        s.start();
        QVERIFY(waitFor([&] { return s.dialog("cancelCopyDialog") != nullptr; }));
        QVERIFY(title.startsWith(translate("copyMessageCopyProgress", {{"usbName", "\"MAPSTICK\""}}) + " "));
        QVERIFY(title.endsWith("%"));
        QCOMPARE(barColor, s.color(MivraColorId::in_progress));
        QVERIFY2(QRegularExpression("^\\d+\\.\\d\\d GB of \\d+\\.\\d\\d GB").match(lowerLine).hasMatch(),
                 qPrintable(lowerLine));
        QVERIFY(!findVisible(s.copyArea(), "progressAction"));
        MivraDialogPopup *dialog = s.dialog("cancelCopyDialog");
        QCOMPARE(dialog->description().title, translate("popupCancelCopyTitle", {{"usbName", "\"MAPSTICK\""}}));
        click(find(dialog, "dialogPrimaryButton"));
        QVERIFY(waitFor([&] { return !s.screens.routes.isEmpty(); }));
        QCOMPARE(s.screens.stepper.currentStep(), 0);
        QCOMPARE(s.state(), WorkflowPhase::downloading);
        // A cancelled copy takes the finished download back as well, so the workflow begins again
        // from its first phase. What had been unpacked stays on the stick.
        QVERIFY(!s.screens.views.downloadFinished());
        QVERIFY(!s.screens.views.copyFinished());
        QVERIFY(!QDir(s.stickDir.path()).isEmpty());
    }

    // Once every byte is written the stick is being finished: the area says
    // so over a moving bar, a question asked then says what stopping means,
    // and "keep copying" ends with a complete stick.
    void finishingIsShownAndNamedInTheQuestions_data()
    {
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("message");
        QTest::newRow("cancel") << "cancelCopyDialog"
                                << "popupCancelCopyFinishingMessage";
        QTest::newRow("close") << "closeCopyDialog"
                               << "popupCloseCopyFinishingMessage";
    }

    void finishingIsShownAndNamedInTheQuestions()
    {
        QFETCH(QString, question);
        QFETCH(QString, message);
        Step s;
        QVERIFY(QFile::copy(DevDownloadController::packagePath(), s.finalFile()));
        s.screens.views.finishDownload();
        // Progress reaches 1.0 when the bytes are written, before the flush and the read back, so
        // a question asked then must carry the finishing message. The popupShown condition keeps a
        // repeated 1.0 from asking a second time.
        s.screens.onUnzipper = [&](UnzipperManager &manager) {
            manager.unzipProgress().addListener([&](const double &progress) {
                // All is written; the library's answer is still to come.
                if (progress >= 1.0 && !s.screens.stepper.popupShown()) {
                    if (question == "cancelCopyDialog")
                        s.screens.stepper.promptToCancel();
                    else
                        s.screens.window.userClose();
                }
            });
        };
        s.start();
        QVERIFY(waitFor([&] { return s.dialog(question) != nullptr; }));
        QCOMPARE(*s.dialog(question)->description().message, translate(message));
        auto *view = s.copyArea()->findChild<ProgressWidget *>();
        // The read back may already follow the flush.
        if (!view->title().startsWith(translate("copyMessageChecking", {{"usbName", "\"MAPSTICK\""}}))) {
            // Expected as long as the flush runs: a busy bar without a percentage, and a note in
            // place of the size line.
            QCOMPARE(view->title(), translate("copyMessageFinishing", {{"usbName", "\"MAPSTICK\""}}));
            QVERIFY(view->isBarBusy());
            QCOMPARE(view->lowerLine(), translate("copyMessageFinishingNote"));
        }
        // The unpacking's answer arrives while the question is open: still finishing.
        QVERIFY(waitFor([&] { return s.screens.lastUnzipper->status() == UnzipperStatus::finished; }));
        // Gives the page time to react to the finished status. While the question is open the step
        // must not complete, or the user would be asked about a copy that is already over.
        QTest::qWait(100);
        QVERIFY(view->isBarBusy());
        QVERIFY(!s.screens.views.copyFinished());

        // The work goes on when the dialog is gone, and the stick must then hold the full package,
        // as if nothing had been asked.
        click(find(s.dialog(question), "dialogSecondaryButton"));
        QVERIFY(waitFor([&] { return s.screens.views.copyFinished(); }, 60000));
        QCOMPARE(s.screens.window.closed, 0);
        QMap<QString, QByteArray> onStick = filesBelow(s.stickDir.path());
        QVERIFY(onStick.remove(QStringLiteral("ACTIVATION/zun.bin")) == 1);
        QCOMPARE(onStick, referenceContent(s.finalFile()));
    }

    // A verified package gone from the folder before the copy (a kept file
    // deleted between runs) is not the stick's fault: the download starts
    // again and the copy follows, with no stick error on the way.
    void aPackageGoneBeforeTheCopyIsDownloadedAgain()
    {
        Step s;
        const QByteArray &package = demoPackage();
        s.serve(package);
        s.screens.views.finishDownload(); // verified in an earlier run; the file is gone since
        QList<WorkflowPhase> phases;
        // Records the phase at each change, because a short usbError on the way to a good end
        // would be gone by the time the test looks.
        connect(&s.screens.views, &MivraViewsController::changed, &s.window,
                [&] { phases << s.screens.views.phase(); });
        s.start(s.updateFor(package));
        QVERIFY(waitFor([&] { return s.screens.views.copyFinished(); }, 60000));
        QVERIFY(!phases.contains(WorkflowPhase::usbError));
        QVERIFY(phases.contains(WorkflowPhase::downloading));
        QCOMPARE(s.backend->hits(packagePath), 1);
        QMap<QString, QByteArray> onStick = filesBelow(s.stickDir.path());
        QVERIFY(onStick.remove(QStringLiteral("ACTIVATION/zun.bin")) == 1);
        QCOMPARE(onStick, referenceContent(s.finalFile()));
    }

    // A stick that goes away during the copy is said to be removed, not
    // "could not be used"; its way back leads to the USB step.
    void aStickRemovedDuringTheCopyIsNamed()
    {
        Step s;
        QVERIFY(QFile::copy(DevDownloadController::packagePath(), s.finalFile()));
        s.screens.views.finishDownload();
        bool pulled = false;
        s.screens.onUnzipper = [&](UnzipperManager &manager) {
            manager.unzipProgress().addListener([&](const double &progress) {
                // The flag becomes true only if the folder was removed completely, so a failed
                // attempt is made again at the next progress. Checking it below proves that the
                // stick was really gone.
                if (progress > 0 && !pulled)
                    pulled = QDir(s.stickDir.path()).removeRecursively();
            });
        };
        s.start();
        QVERIFY(waitFor([&] { return findVisible(s.page, "USBErrorWidget") != nullptr; }, 60000));
        QVERIFY(pulled);
        QCOMPARE(s.state(), WorkflowPhase::usbError);
        QCOMPARE(shownText(findVisible<QLabel>(s.page, "usbErrorMessage")), translate("copyMessageErrorRemoved"));
        QVERIFY(!s.screens.views.copyFinished());
    }

    void aStickThatDoesNotKeepItsDataEndsInThePanel_data()
    {
        QTest::addColumn<QString>("flipped");
        QTest::newRow("a map file") << "index.txt";
        QTest::newRow("the activation file") << "zun.bin";
    }

    // The copy area reads every file back from the stick as its third stage;
    // a stick that gives back other bytes ends in the stick error panel with
    // what that means, never as finished, and its files stay for a look.
    void aStickThatDoesNotKeepItsDataEndsInThePanel()
    {
        QFETCH(QString, flipped);
        // The mount alters what is read back from files with this name, while the writing
        // succeeds. So the unpacking ends well, and the read back is the stage that has to notice.
        FaultyStickMount faulty({.flipName = flipped, .flipOffset = 3});
        if (!faulty.isMounted())
            QSKIP(qPrintable(faulty.skipReason()));
        Step s;
        QVERIFY(QFile::copy(DevDownloadController::packagePath(), s.finalFile()));
        s.screens.views.finishDownload();
        QStringList titles;
        s.screens.onUnzipper = [&](UnzipperManager &manager) {
            // Collects the titles while the check runs, since the error panel replaces the copy
            // area afterwards and the text would be gone. The area may be missing at such a
            // moment, so it is looked up each time.
            manager.checkProgress().addListener([&](const double &) {
                if (auto *view = s.copyArea() ? s.copyArea()->findChild<ProgressWidget *>() : nullptr)
                    titles << view->title();
            });
        };
        LogCollector logs;
        s.start({}, StorageDevice(QStringLiteral("MAPSTICK"), faulty.path(), QStringLiteral("FAT32"), 64'000'000'000,
                                  64'000'000'000, USBStatus::allGood, true, QStringLiteral("usb")));
        QVERIFY(waitFor([&] { return findVisible(s.page, "USBErrorWidget") != nullptr; }, 60000));
        QCOMPARE(s.state(), WorkflowPhase::usbError);
        QCOMPARE(shownText(findVisible<QLabel>(s.page, "usbErrorMessage")), translate("copyMessageErrorNotKept"));
        QVERIFY(!s.screens.views.copyFinished());
        QVERIFY(!titles.isEmpty());
        const QString checking = translate("copyMessageChecking", {{"usbName", "\"MAPSTICK\""}});
        QVERIFY2(titles.first().startsWith(checking), qPrintable(titles.first()));
        const QStringList lines = logs.lines();
        QVERIFY2(std::any_of(lines.cbegin(), lines.cend(),
                             [](const QString &line) {
                                 return line.startsWith("SEVERE")
                                     && line.contains(" - The stick did not keep the data");
                             }),
                 qPrintable(lines.join('\n')));
        // Retried because metric events leave through the event loop and may come after the panel
        // is shown.
        QTRY_COMPARE(s.screens.events("mivra_unzip_check_failed").size(), 1);
        QVERIFY(QFileInfo::exists(faulty.path() + "/MAPS/EU/index.txt"));
    }

    // A stick that holds only what an interrupted copy of this update left is
    // offered for cleaning in the stick error panel: after the user confirms,
    // only the package's entries go (a folder and a file the emptiness check
    // ignores stay) and the copy starts again and ends well.
    void anUnfinishedCopyIsRemovedAndTheCopyEndsWell()
    {
        Step s;
        QVERIFY(QFile::copy(DevDownloadController::packagePath(), s.finalFile()));
        const QString stick = s.stickDir.path();
        // Builds what a broken-off copy leaves: some entries at their right paths, but with the
        // three bytes "cut" as content. The paths come from the package, because what is offered
        // for removal has to be recognised as part of this update.
        QMap<QString, QByteArray> reference = referenceContent(s.finalFile());
        for (auto it = reference.cbegin(); it != reference.cend(); ++it)
            if (it.key().endsWith("part_000.dat") || it.key() == "README.txt")
                QVERIFY(QDir(stick).mkpath(QFileInfo(it.key()).path()) && writeFile(stick + "/" + it.key(), "cut"));
        QVERIFY(QDir(stick).mkpath("ACTIVATION") && writeFile(stick + "/ACTIVATION/zun.bin", "old"));
        QVERIFY(QDir(stick).mkpath(".Trash-1000") && writeFile(stick + "/.Trash-1000/photo.jpg", "mine"));
        QVERIFY(writeFile(stick + "/.hidden", "mine too"));
        s.screens.views.finishDownload();
        s.start();
        QPushButton *remove = nullptr;
        QVERIFY(waitFor([&] { return (remove = findVisible<QPushButton>(s.page, "removeUnfinishedCopy")); }));
        QCOMPARE(s.state(), WorkflowPhase::usbError);
        QCOMPARE(shownText(findVisible<QLabel>(s.page, "usbErrorMessage")), translate("usbMessageUnfinishedCopy"));
        QCOMPARE(remove->accessibleName(), translate("usbButtonRemoveUnfinished"));
        click(remove);
        MivraDialogPopup *dialog = s.dialog("removeUnfinishedDialog");
        QVERIFY(dialog);
        QCOMPARE(dialog->description().title, translate("popupRemoveUnfinishedTitle", {{"usbName", "\"MAPSTICK\""}}));
        click(find(dialog, "dialogPrimaryButton"));
        QVERIFY(waitFor([&] { return s.screens.views.copyFinished(); }, 60000));
        QMap<QString, QByteArray> onStick = filesBelow(stick);
        QCOMPARE(onStick.take(".Trash-1000/photo.jpg"), QByteArray("mine"));
        QCOMPARE(onStick.take(".hidden"), QByteArray("mine too"));
        // The leftover activation file must have been written anew. Taking it out also leaves a
        // map that has to equal the package exactly.
        QVERIFY(onStick.take("ACTIVATION/zun.bin") != "old");
        QCOMPARE(onStick, reference);
    }

    // Signing out during the copy stops the unpacking before the window closes.
    void logoutStopsTheCopy()
    {
        Step s;
        QVERIFY(QFile::copy(DevDownloadController::packagePath(), s.finalFile()));
        s.screens.views.finishDownload();
        s.screens.onUnzipper = [&s](UnzipperManager &manager) {
            manager.unzipProgress().addListener([&s](const double &progress) {
                if (progress > 0)
                    s.screens.stepper.promptToLogout();
            });
        };
        s.start();
        QVERIFY(waitFor(
            [&] { return s.screens.lastUnzipper && s.screens.lastUnzipper->status() == UnzipperStatus::cancelled; }));
        // Leaves time for a late result to arrive. A copy that went on in the background could
        // finish or send its event in this span.
        QTest::qWait(200);
        QVERIFY(!s.screens.views.copyFinished());
        QVERIFY(s.screens.events("mivra_unzip_success").isEmpty());
    }

    // Without a stick (nothing chosen) the final check fails: the download is
    // finished, and the copy area shows the stick error panel.
    void withoutAStickTheFinalCheckFails()
    {
        Step s;
        s.start();
        // The selection is cleared after start() has passed the USB step, so the missing stick can
        // be noticed only by the check made before the copy.
        s.screens.views.resetUsbSelection();
        QVERIFY(waitFor([&] { return s.screens.views.downloadFinished(); }, 30000));
        QCOMPARE(s.state(), WorkflowPhase::usbError);
        QVERIFY(waitFor([&] { return findVisible(s.page, "USBErrorWidget") != nullptr; }));
        QCOMPARE(shownText(findVisible<QLabel>(s.page, "usbErrorTitle")),
                 translate("copyMessageCopyFailed", {{"usbName", "\"\""}}));
    }

    void aStickWithoutANameIsNamedByItsMountPoint()
    {
        Step s;
        const QByteArray content = randomBytes(100'000);
        s.serve(content, {.stallAfter = 0});
        // No name is given, so the text has to fall back to the mount point, in the same quotes a
        // name would get. The stalled transfer keeps the waiting copy area on show.
        s.start(s.updateFor(content), s.stick(std::nullopt));
        auto *standby = findVisible<ProgressWidget>(s.page, "CopyStandbyWidget");
        QVERIFY(standby);
        QCOMPARE(standby->title(), translate("copyMessageCopy", {{"usbName", '"' + s.stickDir.path() + '"'}}));
    }

    void everyControlIsNamed()
    {
        Step s;
        const QByteArray content = randomBytes(3'000'000);
        s.serve(content, {.bytesPerSecond = 600'000});
        s.start(s.updateFor(content));
        QVERIFY(s.waitForTransfer());
        // Keyboard focus needs a window that is really shown. The pause button must then be
        // reachable by Tab, and once the cancel question opens, the focus must be inside it.
        QVERIFY(QTest::qWaitForWindowExposed(&s.window));
        QVERIFY(accessibilityProblems(&s.window).isEmpty());
        QVERIFY(tabOrder(&s.window).contains(s.downloadAction()));
        click(findVisible(s.page, "cancelButton"));
        MivraDialogPopup *dialog = s.dialog("cancelDownloadDialog");
        QVERIFY(dialog->isAncestorOf(QApplication::focusWidget()));
        QVERIFY(accessibilityProblems(dialog).isEmpty());
    }

    // A new language builds the page again at any moment: the step, the
    // choices and the running work stay, nothing runs or is sent twice, and
    // the workflow ends with a complete stick and one activation file.
    void languageChangeKeepsTheWork_data()
    {
        QTest::addColumn<QString>("phase");
        for (const char *phase : {"set-up", "transfer", "paused", "verifying", "damaged download", "copying",
                                  "finishing", "checking", "copy error"})
            QTest::newRow(phase) << QString::fromLatin1(phase);
    }

    void languageChangeKeepsTheWork()
    {
        QFETCH(QString, phase);
        Step s;
        const QByteArray &package = demoPackage();
        // The nine phases fall into three groups. The downloading ones use the loopback backend.
        // The copying ones start with a package in place and change the language from within the
        // unzipper's signals. "copy error" starts with the package in place too, but the test
        // itself makes the change.
        const bool downloading = phase == "set-up" || phase == "transfer" || phase == "paused" || phase == "verifying"
                              || phase == "damaged download";
        const bool copying = phase == "copying" || phase == "finishing" || phase == "checking";
        // The read back is held long enough to change the language during it.
        std::unique_ptr<FaultyStickMount> slowStick;
        if (phase == "checking") {
            slowStick = std::make_unique<FaultyStickMount>(FaultyStickMount::Options{.slowReads = 40});
            if (!slowStick->isMounted())
                QSKIP(qPrintable(slowStick->skipReason()));
        }
        const QString stickPath = slowStick ? slowStick->path() : s.stickDir.path();
        if (phase == "damaged download") {
            // The first transfer brings other bytes; "download again" brings the package.
            QByteArray damaged = package;
            // XOR with a value other than 0 is sure to change the byte, while the size stays the
            // same. The transfer completes, and the checksum is what reveals the damage.
            damaged[damaged.size() / 2] = char(damaged.at(damaged.size() / 2) ^ 0x5a);
            s.serve(damaged);
        } else if (downloading) {
            s.serve(package, {.bytesPerSecond = 8'000'000});
            // 15 ms a step for a check of 1.5 s means 100 steps, so progress 0.1 comes after about
            // 150 ms and leaves over a second for the change.
            if (phase == "verifying")
                s.controller->verifyStep = std::chrono::milliseconds(15); // the check takes 1.5 s
            if (phase == "set-up")
                s.controller->setupDelay = std::chrono::milliseconds(800);
        } else {
            QVERIFY(QFile::copy(DevDownloadController::packagePath(), s.finalFile()));
            s.screens.views.finishDownload();
        }
        if (phase == "copy error")
            s.screens.views.zipFileCopyError();
        // Counts the unzippers handed to the hook. One must be enough for the whole test: a second
        // would mean that the rebuilt page started the copy again.
        int unpackings = 0;
        bool rebuilt = false;
        s.screens.onUnzipper = [&](UnzipperManager &manager) {
            ++unpackings;
            if (!copying)
                return;
            // The change is put off to a later turn of the event loop, since rebuilding inside the
            // listener would replace the page while progress is still being reported. The flag is
            // set at once, so that further progress before that turn doesn't ask for another
            // change.
            const auto changeLanguage = [&] {
                rebuilt = true;
                QTimer::singleShot(0, [&] {
                    s.screens.translations.setLanguage(QStringLiteral("de"));
                    s.rebuild();
                });
            };
            if (phase == "checking") {
                manager.checkProgress().addListener([&, changeLanguage](const double &) {
                    if (!rebuilt && manager.status() == UnzipperStatus::checking)
                        changeLanguage();
                });
                return;
            }
            manager.unzipProgress().addListener([&, changeLanguage](const double &progress) {
                // While it unpacks, or once all is written and the stick is flushed.
                if (progress > 0 && (phase == "copying" || progress >= 1.0) && !rebuilt) {
                    changeLanguage();
                }
            });
        };
        std::optional<StorageDevice> device;
        if (slowStick)
            device = StorageDevice(QStringLiteral("MAPSTICK"), stickPath, QStringLiteral("FAT32"), 64'000'000'000,
                                   64'000'000'000, USBStatus::allGood, true, QStringLiteral("usb"));
        // The record describes the intact package even where damaged bytes are served first, which
        // makes the first round fail and the second pass. The other phases keep the account's own
        // record.
        s.start(downloading ? std::optional<FullUpdate>(s.updateFor(package)) : std::nullopt, device);
        double checked = 0; // how far the check had come before the change
        if (phase == "verifying") {
            QVERIFY(waitFor([&] { return s.screens.downloadController->validationProgress().value() > 0.1; }));
            checked = s.screens.downloadController->validationProgress().value();
        } else if (phase == "damaged download") {
            QVERIFY(waitFor([&] { return s.state() == WorkflowPhase::fileChecksumError; }));
        } else if (phase == "set-up") {
            QVERIFY(waitFor([&] { return s.downloadArea() != nullptr; }));
            // No task yet: the change falls between the start of the set-up and the transfer
            // itself. A rebuilt page that prepared the download again would show as a second setup
            // at the end.
            QVERIFY(!s.task());
        } else if (downloading) {
            QVERIFY(waitFor([&] { return s.task() && s.task()->progress().value() > 0.05; }));
            if (phase == "paused") {
                click(s.downloadAction());
                QVERIFY(waitFor([&] { return s.task()->status().value() == DownloadStatus::paused; }));
            }
        }
        const auto retryShown = [&] { return s.copyArea() && findVisible(s.copyArea(), "progressAction"); };
        if (phase == "copy error")
            QVERIFY(waitFor(retryShown));
        // Phases that stand still or run slowly enough are changed here. In the copying group the
        // hook does it, and the wait below is for that.
        if (!copying) {
            s.screens.translations.setLanguage(QStringLiteral("de"));
            s.rebuild();
        }
        QVERIFY(waitFor([&] { return rebuilt || !copying; }));
        // Time for the new page to do something wrong, such as starting a second transfer, before
        // the counts are compared.
        QTest::qWait(300);
        auto restoreLanguage = qScopeGuard([&] { s.screens.translations.setLanguage(QStringLiteral("en")); });
        if (phase == "checking") { // the new page shows the running read back, in the new words
            auto *view = s.copyArea() ? s.copyArea()->findChild<ProgressWidget *>() : nullptr;
            QVERIFY(view);
            const QString checking = translate("copyMessageChecking", {{"usbName", "„MAPSTICK“"}});
            QVERIFY2(view->title().startsWith(checking), qPrintable(view->title()));
        }

        QCOMPARE(s.screens.stepper.currentStep(), 3);
        QCOMPARE(s.screens.views.selectedVehicle->vin(), vin);
        QVERIFY(!s.screens.views.selectedUsbPath.isEmpty());
        if (downloading) {
            QVERIFY(s.downloadArea());
            if (phase == "set-up")
                QVERIFY(s.waitForTransfer());
            // The count is read before the damaged download is retried, so one request is right
            // for each of these phases. For "set-up" the transfer has to begin first, which is why
            // it is awaited above.
            QCOMPARE(s.backend->hits(packagePath), 1); // the same transfer, not a second one
            if (phase == "paused") {
                QCOMPARE(s.task()->status().value(), DownloadStatus::paused);
                click(s.downloadAction());
            }
            if (phase == "verifying") // the check goes on where it was
                QVERIFY(s.screens.downloadController->validationProgress().value() >= checked);
            if (phase == "damaged download") {
                QCOMPARE(s.state(), WorkflowPhase::fileChecksumError);
                QCOMPARE(s.downloadAction()->accessibleName(), translate("downloadButtonRetryDownload"));
                // Replaces the damaged bytes under the same path, so the retry from the new page
                // brings the package the record describes.
                s.backend->serveFile(packagePath, package);
                click(s.downloadAction());
            }
        }
        if (phase == "copy error") {
            QVERIFY(waitFor(retryShown));
            auto *retry = findVisible<IconTextButton>(s.copyArea(), "progressAction");
            QVERIFY(retry);
            QCOMPARE(retry->accessibleName(), translate("downloadButtonRetryCopy"));
            // Neither page may start the copy by itself in this phase; the first unzipper comes
            // with the click.
            QCOMPARE(unpackings, 0);
            click(retry);
        }
        QVERIFY(waitFor([&] { return s.screens.views.copyFinished(); }, 60000));
        QCOMPARE(unpackings, 1);
        QCOMPARE(readFile(s.finalFile()), package);
        QMap<QString, QByteArray> onStick = filesBelow(stickPath);
        QVERIFY(onStick.remove(QStringLiteral("ACTIVATION/zun.bin")) == 1);
        QCOMPARE(onStick, referenceContent(s.finalFile()));
        QVERIFY(waitFor([&] { return !s.screens.events("mivra_unzip_success").isEmpty(); }));
        QCOMPARE(s.screens.events("mivra_unzip_success").size(), 1);
        if (downloading) {
            // The package is fetched twice after a damaged download, so each count is 2 there and
            // 1 in the other phases. A rebuilt page that reports or prepares again would raise one
            // of them.
            const int transfers = phase == "damaged download" ? 2 : 1;
            QCOMPARE(s.screens.events("mivra_download_started").size(), transfers);
            QCOMPARE(s.screens.events("mivra_download_completed").size(), transfers);
            QCOMPARE(s.backend->hits(packagePath), transfers);
            QCOMPARE(s.controller->setups, transfers);
        }
    }

    // A transfer that fails for good says why in the user's words and offers
    // the way out: "Try again", and another folder where the folder is the
    // cause. Taken, the way out ends with the complete package on the stick.
    void failedDownloadSaysWhy_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("wayOut"); // "try again", "another folder" or "" (shown, not taken)
        QTest::newRow("not on the server") << "404"
                                           << "downloadMessageFailedNotFound"
                                           << "notFound"
                                           << "try again";
        QTest::newRow("refused") << "403"
                                 << "downloadMessageFailedRejected"
                                 << "rejected"
                                 << "";
        QTest::newRow("answer without a length") << "chunked"
                                                 << "downloadMessageFailedAnswer"
                                                 << "noLength"
                                                 << "";
        QTest::newRow("folder cannot be written") << "folder"
                                                  << "downloadMessageFailedFolder"
                                                  << "fileError"
                                                  << "another folder";
        QTest::newRow("disk full") << "disk full"
                                   << "downloadMessageFailedDiskFull"
                                   << "diskFull"
                                   << "another folder";
    }

    void failedDownloadSaysWhy()
    {
        QFETCH(QString, fault);
        QFETCH(QString, message);
        QFETCH(QString, reason);
        QFETCH(QString, wayOut);
        Step s;
        const QByteArray &package = demoPackage();
        std::unique_ptr<ScratchMount> smallDisk;
        if (fault == "404" || fault == "403") {
            // The row's fault is the HTTP status the backend answers with, so it must stay a plain
            // number in these rows.
            s.serve(package, {.refuseWith = fault.toInt()});
        } else if (fault == "chunked") {
            s.serve(package, {.chunked = true});
        } else {
            s.serve(package);
        }
        if (fault == "folder") // the partial file cannot be made where a folder stands
            QVERIFY(QDir().mkpath(s.partialFile()));
        if (fault == "disk full") {
            // Only a quarter of the package fits, so the writing fails midway. Where the disk
            // can't be mounted the row is skipped.
            smallDisk = std::make_unique<ScratchMount>(ScratchMount::Kind::tmpfs, package.size() / 4);
            if (!smallDisk->isMounted())
                QSKIP(qPrintable(smallDisk->skipReason()));
            await(s.screens.tallo->setPath(smallDisk->path()));
        }
        s.start(s.updateFor(package));
        QVERIFY(waitFor([&] { return s.state() == WorkflowPhase::downloadFailed; }, 30000));
        ProgressWidget *view = s.downloadView();
        QVERIFY(view);
        QCOMPARE(view->title(), translate("downloadMessageDownloadFailed"));
        QCOMPARE(view->barColor(), s.color(MivraColorId::red_tag_bg));
        // The size filled into the message is what is still to be loaded, not the full size. With
        // progress at 0.25 it is three quarters of the package; at 0 it is the whole.
        const double missing = double(package.size()) * (1.0 - s.task()->progress().value());
        QCOMPARE(view->lowerLine(), translate(message, {{"brandService", getBrandService()},
                                                        {"size", FileSizeConverter().formatNumberGB(missing)}}));
        auto *tryAgain = findVisible<IconTextButton>(s.downloadArea(), "progressAction");
        QVERIFY(tryAgain);
        QCOMPARE(tryAgain->accessibleName(), translate("downloadButtonTryAgain"));
        auto *otherFolder = findVisible<IconTextButton>(s.downloadArea(), "progressSecondAction");
        QCOMPARE(otherFolder != nullptr, wayOut == "another folder");
        QVERIFY(waitFor([&] { return !s.screens.events("mivra_download_failure_reason").isEmpty(); }));
        QCOMPARE(s.screens.events("mivra_download_failure_reason"), QList<QJsonValue>{QJsonValue(reason)});

        QString folder = s.screens.downloadFolder();
        if (wayOut == "try again") {
            // Serving the file anew replaces the refusing answer, so the retry meets a server that
            // has the package.
            s.backend->serveFile(packagePath, package); // back on the server
            click(tryAgain);
        } else if (wayOut == "another folder") {
            // This folder is deleted at the end of the block, so the wait for the copy and the
            // look at the package have to stay inside it. The chooser stands in for the folder
            // dialog and returns the new path.
            QTemporaryDir other;
            folder = other.path();
            s.screens.chooser = [&](QWidget *, const QString &) { return folder; };
            click(otherFolder);
            auto *change = findVisible<QAbstractButton>(&s.window, "changeDownloadFolderButton");
            QVERIFY(change);
            QVERIFY(change->isEnabled());
            click(change); // the download starts again in the new folder by itself
            QVERIFY(waitFor([&] { return s.screens.views.copyFinished(); }, 60000));
            QCOMPARE(readFile(folder + QStringLiteral("/NAVI_EU_2025_10.zip")), package);
        } else {
            return;
        }
        QVERIFY(waitFor([&] { return s.screens.views.copyFinished(); }, 60000));
        QMap<QString, QByteArray> onStick = filesBelow(s.stickDir.path());
        QVERIFY(onStick.remove(QStringLiteral("ACTIVATION/zun.bin")) == 1);
        // Compared with the source package instead of finalFile(), as the folder chosen in the
        // other branch has been deleted by now.
        QCOMPARE(onStick, referenceContent(DevDownloadController::packagePath()));
    }

    // A panel that ended the step stays through a new language, drawn in it:
    // nothing is prepared, downloaded or checked again.
    void languageChangeKeepsAnEndedPanel_data()
    {
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("shown"); // a text key of the panel
        QTest::newRow("set-up failed") << Setup([](Step &s) { s.serve(demoPackage()).setupFails = true; })
                                       << int(WorkflowPhase::downloadSetupError) << "downloadMessageDownloadFailed";
        QTest::newRow("source checksum differs")
            << Setup([](Step &s) { s.serve(demoPackage()).sourceMatches = false; })
            << int(WorkflowPhase::providerChecksumError) << "downloadMessageDownloadFailed";
        QTest::newRow("download failed for good")
            << Setup([](Step &s) { s.serve(demoPackage(), {.refuseWith = 404}); }) << int(WorkflowPhase::downloadFailed)
            << "downloadMessageDownloadFailed";
        QTest::newRow("stick error") << Setup([](Step &s) {
            s.serve(demoPackage());
            QVERIFY(writeFile(s.stickDir.filePath("holiday.jpg"), "photo"));
        }) << int(WorkflowPhase::usbError)
                                     << "downloadMessageDownloadCompleted";
    }

    void languageChangeKeepsAnEndedPanel()
    {
        QFETCH(Setup, setup);
        QFETCH(int, state);
        QFETCH(QString, shown);
        Step s;
        setup(s);
        LogCollector logs;
        s.start(s.updateFor(demoPackage()));
        QVERIFY(waitFor([&] { return int(s.state()) == state; }, 30000));
        // Lets the ended step settle, so that work still queued for the old page isn't taken for
        // work of the new one.
        QTest::qWait(300);
        s.screens.translations.setLanguage(QStringLiteral("de"));
        auto restoreLanguage = qScopeGuard([&] { s.screens.translations.setLanguage(QStringLiteral("en")); });
        s.rebuild();
        QTest::qWait(300);
        QCOMPARE(s.screens.stepper.currentStep(), 3);
        QCOMPARE(int(s.state()), state);
        QCOMPARE(s.controller->setups, 1);
        // At most one request, not exactly one, because a row whose set-up fails has no transfer
        // to count.
        QVERIFY(s.backend->hits(packagePath) <= 1);
        // Counts the log line of the check before the copy. One means that the rebuilt page took
        // over the stick error without checking again; the other rows ended before that check was
        // due.
        QCOMPARE(logs.lines().filter("USB pre-copy validation result").size(),
                 state == int(WorkflowPhase::usbError) ? 1 : 0);
        QStringList titles;
        // The search starts at the new page, so the old page's widgets don't count. The expected
        // title is translated after the change, so a panel that kept its English words fails.
        for (ProgressWidget *view : s.page->findChildren<ProgressWidget *>())
            if (view->isVisible())
                titles << view->title();
        QVERIFY2(titles.contains(translate(shown)), qPrintable(titles.join(" | ")));
        if (state == int(WorkflowPhase::usbError))
            QVERIFY(findVisible(s.page, "USBErrorWidget"));
    }

    // The local build as it runs: sign in, choose, and the package from the
    // loopback server ends up unpacked on the stick with its activation file.
    void localBuildGoldenPath()
    {
        // No Step here: the program's own start-up and session are used, and the test acts through
        // the window and the views controller.
        LocalBuild build;
        QVERIFY(build.start());
        Startup &startup = *build.startup;
        MainWindow &window = build.window;
        QWidget *signIn = nullptr;
        QVERIFY(waitFor([&] { return (signIn = findVisible(&window, "signInButton")) != nullptr; }));
        click(signIn);
        QVERIFY(waitFor([&] { return startup.app()->route() == "/homePage"; }));
        HomePage *page = findVisible<HomePage>(&window, "homePage");
        QVERIFY(page);

        MivraViewsController &views = *startup.views();
        const QList<Vehicle> vehicles = startup.updates()->session->vehicles();
        const qsizetype index = std::find_if(vehicles.cbegin(), vehicles.cend(),
                                             [](const Vehicle &v) { return v.vin() == vin; })
                              - vehicles.cbegin();
        const FullUpdates entry = startup.updates()->fullUpdatesByVin.value(vin);
        // Waits for the button to be enabled before the click, since a click on a disabled button
        // does nothing and the steps would fall out of line with the choices below.
        auto next = [&] {
            QVERIFY(waitFor([&] { return page->nextButtonController().isEnabled(); }));
            click(findVisible(page, "nextButton"));
        };
        // The selection calls are toggles, so choosing what is already chosen would undo it.
        // Vehicle, map and stick are therefore each looked at first and chosen here only where the
        // program hasn't done so itself.
        if (!views.selectedVehicle || views.selectedVehicle->vin() != vin)
            views.toggleVehicleSelection(index, vehicles.at(index));
        next();
        if (views.selectedMapIndex < 0)
            views.toggleMapSelection(0, entry.fullUpdates().first());
        next();
        QTest::qWait(50); // the USB step settles first
        if (views.selectedUsbPath.isEmpty())
            views.toggleUsbSelection(StorageDevice(QStringLiteral("MAPSTICK"), build.stick.path(),
                                                   QStringLiteral("FAT32"), LocalBuild::stickSize,
                                                   LocalBuild::stickSize, USBStatus::allGood, true,
                                                   QStringLiteral("usb")));
        next();
        QCOMPARE(startup.stepper()->currentStep(), 3);
        // While the work runs the window must hold back a close; it must let go again once the
        // completed page is shown.
        QVERIFY(startup.windowManager()->isPreventClose());
        QVERIFY(waitFor([&] { return views.copyFinished(); }, 120000));
        QVERIFY(waitFor([&] { return findVisible(page, "ProcessCompletedPage") != nullptr; }));
        QVERIFY(!startup.windowManager()->isPreventClose());

        const QString package = build.downloads.filePath(entry.fullUpdates().first().fileName());
        QCOMPARE(readFile(package), demoPackage());
        // The downloaded file has just been compared with the demo package, and the stick is now
        // measured against that file. A failure can thus be placed in the download or in the copy.
        QMap<QString, QByteArray> onStick = filesBelow(build.stick.path());
        QCOMPARE(onStick.take(QStringLiteral("ACTIVATION/zun.bin")),
                 QByteArray::fromBase64(entry.zun().value().toLatin1()));
        QCOMPARE(onStick, referenceContent(package));
    }
};

QTEST_MAIN(TestDownloadAndCopyView)
#include "test_download_and_copy_view.moc"
