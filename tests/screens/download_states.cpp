/*
 * Builds the pictures of the download and copy step: running, paused, verifying, failed, held
 * midway and with a dialog on top. A state first prepares the screen context (a loopback backend,
 * a file in the download folder, a workflow phase or a hook on the unzipper), then lets lastStep
 * sign in, select and open the home page. Its second function, where there is one, waits for the
 * wanted moment and presses what is left to press. The preparation has to come before lastStep,
 * because the page starts from what the context holds by then.
 */
#include "backend_download_controller.h"
#include "service/account_loader.h"
#include "pages/home_page.h"
#include "screen_driver.h"
#include "screen_state.h"
#include "test_backend.h"
#include "test_files.h"

#include <QDir>

namespace {

// Has to be a vehicle of the local account with at least one update, as lastStep looks both up by
// it.
const QString vin = QStringLiteral("WORV3GF05NK482913");
const QString packagePath = QStringLiteral("/packages/NAVI_EU_2025_10.zip");

const QByteArray &demoPackage()
{
    // Read from disk on the first call and kept for the rest of the run, so later backends serve
    // the same bytes.
    static const QByteArray bytes = readFile(DevDownloadController::packagePath());
    return bytes;
}

// The package from a loopback backend with the given faults.
BackendDownloadController &serve(ScreenContext &screens, TestBackend::FileOptions options = {})
{
    auto backend = std::make_shared<TestBackend>();
    backend->serveFile(packagePath, demoPackage(), options);
    auto controller = std::make_shared<BackendDownloadController>(screens.downloadManager, backend->url(packagePath));
    // The context shares ownership of the backend, which would otherwise be destroyed on return
    // while the controller still points at its address.
    screens.keep.push_back(backend);
    screens.downloadController = controller;
    // The reference stays valid as long as the context keeps this controller; callers use it to
    // set faults before the page opens.
    return *controller;
}

// The home page on the last step: the local account's first vehicle, its
// first update (with the given checksum) and a stick named MAPSTICK.
QWidget *lastStep(ScreenContext &screens, const QString &checksum = {})
{
    AccountLoader loader(screens.integration, Logger::get(QStringLiteral("Screens")));
    // Waited for here, since the session and the updates read below are filled by this load.
    await(loader.load(AuthToken(DevVuroService::testGcid, QStringLiteral("token"), 3599), &screens.updates));
    const QList<Vehicle> vehicles = screens.updates.session->vehicles();
    const auto vehicle = std::find_if(vehicles.cbegin(), vehicles.cend(),
                                      [](const Vehicle &v) { return v.vin() == vin; });
    // The first update is taken unchecked, just as the vehicle found above is used without
    // comparing it to cend(), so the account data must contain both.
    FullUpdate update = screens.updates.fullUpdatesByVin.value(vin).fullUpdates().first();
    // An empty checksum keeps the update as loaded. Otherwise a copy is made that differs in the
    // checksum alone, which lets a correct package fail its check.
    if (!checksum.isEmpty())
        update = FullUpdate(update.name(), update.fileName(), update.url(), update.contentLength(), checksum,
                            update.newer());
    // QTemporaryDir deletes its folder when destroyed, so the context holds it to keep the stick's
    // mounting point there after this function returns.
    auto stick = std::make_shared<QTemporaryDir>();
    screens.keep.push_back(stick);
    // The distance from the start of the list is the vehicle's index: 0 for the first, 2 for the
    // third.
    screens.views.toggleVehicleSelection(vehicle - vehicles.cbegin(), *vehicle);
    screens.views.toggleMapSelection(0, update);
    screens.views.toggleUsbSelection(StorageDevice(QStringLiteral("MAPSTICK"), stick->path(), QStringLiteral("FAT32"),
                                                   64'000'000'000, 64'000'000'000, USBStatus::allGood, true,
                                                   QStringLiteral("usb")));
    QWidget *page = new HomePage(screens.context());
    // Three moves from the first step, past vehicle, update and stick, which are all selected
    // above.
    for (int i = 0; i < 3; ++i)
        screens.stepper.next();
    return page;
}

// The copy running, then held at about a third so the picture shows it.
QWidget *copying(ScreenContext &screens)
{
    // Puts the package where a finished download would have left it, under the same file name, so
    // that the copy has something to unpack.
    QFile::copy(DevDownloadController::packagePath(),
                screens.downloadFolder() + QStringLiteral("/NAVI_EU_2025_10.zip"));
    screens.views.finishDownload();
    // Set before lastStep, so that the hook is in place when the page brings up its unzipper.
    screens.onUnzipper = [](UnzipperManager &manager) {
        manager.unzipProgress().addListener([&manager](const double &progress) {
            // A report of 0.25 passes, one of 0.31 cancels. The status test keeps later reports
            // from cancelling a second time.
            if (progress > 0.3 && manager.status() == UnzipperStatus::unzipping)
                manager.cancelUnzip();
        });
    };
    return lastStep(screens);
}

// The read back after the copy, held at about a third.
QWidget *checking(ScreenContext &screens)
{
    QFile::copy(DevDownloadController::packagePath(),
                screens.downloadFolder() + QStringLiteral("/NAVI_EU_2025_10.zip"));
    screens.views.finishDownload();
    // Cancelled as the user would, so that the area does not start the copy again.
    screens.onUnzipper = [&screens](UnzipperManager &manager) {
        // Listens to the progress of the read back, not of the unpacking, so the copy itself runs
        // through undisturbed before this can act.
        manager.checkProgress().addListener([&screens, &manager](const double &progress) {
            if (progress > 0.3 && manager.status() == UnzipperStatus::checking)
                screens.jobs.copyJob->cancel();
        });
    };
    return lastStep(screens);
}

// The copy with every byte written, held while the stick is finished: by a
// question (the cancel dialog) or, for the area alone, by the popup flag.
QWidget *finishing(ScreenContext &screens, bool askToCancel)
{
    QFile::copy(DevDownloadController::packagePath(),
                screens.downloadFolder() + QStringLiteral("/NAVI_EU_2025_10.zip"));
    screens.views.finishDownload();
    screens.onUnzipper = [&screens, askToCancel](UnzipperManager &manager) {
        manager.unzipProgress().addListener([&screens, askToCancel](const double &progress) {
            // Reports below 1.0 are ignored, and so is a repeated 1.0 while a popup is already up,
            // so one copy does not open two.
            if (progress < 1.0 || screens.stepper.popupShown())
                return;
            if (askToCancel)
                screens.stepper.promptToCancel();
            else
                screens.stepper.showPopup();
        });
    };
    return lastStep(screens);
}

// What an interrupted copy left on the stick: some of the package's files.
void leaveUnfinishedCopy(const QString &stick)
{
    for (const QString &name : {QStringLiteral("README.txt"), QStringLiteral("MAPS/EU/WEST/part_000.dat")}) {
        // Creates the parent folder before the file is written: the stick's root for the first
        // name, MAPS/EU/WEST below it for the second.
        QDir(stick).mkpath(QFileInfo(stick + QLatin1Char('/') + name).path());
        writeFile(stick + QLatin1Char('/') + name, "cut");
    }
}

// The stick error panel for a stick refused as not empty, holding only an
// interrupted copy of the update.
QWidget *unfinishedCopy(ScreenContext &screens)
{
    QFile::copy(DevDownloadController::packagePath(),
                screens.downloadFolder() + QStringLiteral("/NAVI_EU_2025_10.zip"));
    screens.views.finishDownload();
    QWidget *page = lastStep(screens);
    // Comes after lastStep, because the stick and its temporary folder are created and selected
    // there. The refusal as not empty is left to the state, which reports it once these files
    // exist.
    leaveUnfinishedCopy(screens.views.selectedUsbDevice->mountingPoint());
    return page;
}

// Until the copy is held by its cancel; a hold in the read back comes after
// the stick's flush, which takes a while on a busy disk.
void waitForCopyHeld(ScreenContext &screens, int timeoutMs = 10000)
{
    // There is no unzipper until the copy has begun, so the pointer is tested before its status.
    ScreenDriver::waitFor(
        [&] { return screens.lastUnzipper && screens.lastUnzipper->status() == UnzipperStatus::cancelled; }, timeoutMs);
    QTest::qWait(1100); // one poll draws it
}

void press(QWidget *page, const QString &name)
{
    ScreenDriver::click(ScreenDriver::findVisible(page, name));
}

bool transferAt(ScreenContext &screens, double progress)
{
    return ScreenDriver::waitFor([&] {
        // Before the download starts there may be no task; that counts as not far enough yet, and
        // the wait goes on.
        const auto task = screens.downloadManager->currentTask();
        return task && task->progress().value() >= progress;
    });
}

ScreenState downloading(const QString &name, std::function<void(ScreenContext &, QWidget *)> then = {})
{
    return {name,
            [](ScreenContext &screens) {
                // The limit keeps the transfer running while the picture is set up: at 2'000'000
                // bytes per second the 3.5 seconds waited below take about 7'000'000 bytes.
                serve(screens, {.bytesPerSecond = 2'000'000});
                return lastStep(screens);
            },
            [then](ScreenContext &screens, QWidget *page) {
                // One percent is enough to know that bytes are flowing; the wait after it then
                // measures a running transfer, not the start of one.
                transferAt(screens, 0.01);
                QTest::qWait(3500); // a few polls: speed and time left
                // Calling an empty std::function throws, so states without a further action are
                // skipped here.
                if (then)
                    then(screens, page);
            }};
}

ScreenState verifying(const QString &name, std::function<void(ScreenContext &, QWidget *)> then = {})
{
    return {name,
            [](ScreenContext &screens) {
                // Paces the validation so that it is still going on when the wait below sees 0.3
                // and a dialog can be opened over it.
                serve(screens).verifyStep = std::chrono::milliseconds(30);
                return lastStep(screens);
            },
            [then](ScreenContext &screens, QWidget *page) {
                ScreenDriver::waitFor([&] { return screens.downloadController->validationProgress().value() >= 0.3; });
                if (then)
                    then(screens, page);
            }};
}

// The fault is set on the controller before the page opens, the checksum goes into the selected
// update, and the picture is ready once the workflow reaches the given phase. With an empty
// checksum the update keeps its own, so the fault alone decides the outcome.
ScreenState failing(const QString &name, std::function<void(BackendDownloadController &)> fault,
                    const QString &checksum, WorkflowPhase phase)
{
    return {name,
            [fault, checksum](ScreenContext &screens) {
                fault(serve(screens));
                return lastStep(screens, checksum);
            },
            [phase](ScreenContext &screens, QWidget *) {
                ScreenDriver::waitFor([&] { return screens.views.phase() == phase; });
            }};
}

} // namespace

QList<ScreenState> downloadStates()
{
    // Stands in where the checksum alone causes the failure; failing() calls its fault without
    // testing it, so an empty function would throw.
    const auto noFault = [](BackendDownloadController &) {};
    return {
        downloading(QStringLiteral("download-progress")),
        downloading(QStringLiteral("download-paused"),
                    [](ScreenContext &, QWidget *page) { press(page, QStringLiteral("progressAction")); }),
        {QStringLiteral("download-no-progress"),
         [](ScreenContext &screens) {
             // Changed before the page is built. The 1600 ms waited below go with this scale, so
             // look at both when changing one.
             screens.timers = scaledTimers(5);
             serve(screens, {.stallAfter = 15'000'000});
             return lastStep(screens);
         },
         [](ScreenContext &screens, QWidget *) {
             // The stall must lie beyond this share of the package, or the wait would end without
             // having seen it.
             transferAt(screens, 0.3);
             QTest::qWait(1600);
         }},
        downloading(QStringLiteral("download-dialog-cancel"),
                    [](ScreenContext &, QWidget *page) { press(page, QStringLiteral("cancelButton")); }),
        downloading(QStringLiteral("download-dialog-close"),
                    [](ScreenContext &screens, QWidget *) { screens.window.userClose(); }),
        downloading(QStringLiteral("download-dialog-logout"),
                    [](ScreenContext &, QWidget *page) {
                        // The logout button is looked up among the visible controls, so the user
                        // button has to be pressed first.
                        press(page, QStringLiteral("userButton"));
                        press(page, QStringLiteral("logoutButton"));
                    }),
        verifying(QStringLiteral("download-verifying")),
        verifying(QStringLiteral("download-dialog-cancel-verify"),
                  [](ScreenContext &, QWidget *page) { press(page, QStringLiteral("cancelButton")); }),
        verifying(QStringLiteral("download-dialog-close-verify"),
                  [](ScreenContext &screens, QWidget *) { screens.window.userClose(); }),
        failing(
            QStringLiteral("download-error-setup"), [](BackendDownloadController &c) { c.setupFails = true; }, {},
            WorkflowPhase::downloadSetupError),
        failing(
            QStringLiteral("download-error-source"), [](BackendDownloadController &c) { c.sourceMatches = false; }, {},
            WorkflowPhase::providerChecksumError),
        failing(QStringLiteral("download-error-checksum"), noFault, QStringLiteral("00000000000000000000000000000000"),
                WorkflowPhase::fileChecksumError),
        {QStringLiteral("download-failed-not-found"),
         [](ScreenContext &screens) {
             serve(screens, {.refuseWith = 404});
             return lastStep(screens);
         },
         [](ScreenContext &screens, QWidget *) {
             ScreenDriver::waitFor([&] { return screens.views.phase() == WorkflowPhase::downloadFailed; });
         }},
        {QStringLiteral("download-failed-folder"),
         [](ScreenContext &screens) {
             serve(screens);
             // A folder now occupies the name of the partial file, so the download cannot open it
             // for writing and fails on the disk side while the backend works normally.
             QDir().mkpath(screens.downloadFolder() + QStringLiteral("/NAVI_EU_2025_10.zip.partial"));
             return lastStep(screens);
         },
         [](ScreenContext &screens, QWidget *) {
             ScreenDriver::waitFor([&] { return screens.views.phase() == WorkflowPhase::downloadFailed; });
         }},
        {QStringLiteral("copy-progress"), copying, [](ScreenContext &screens, QWidget *) { waitForCopyHeld(screens); }},
        {QStringLiteral("copy-dialog-cancel"), copying,
         [](ScreenContext &screens, QWidget *page) {
             // The dialog is opened after the copy is held, so the progress behind it no longer
             // moves.
             waitForCopyHeld(screens);
             press(page, QStringLiteral("cancelButton"));
         }},
        {QStringLiteral("copy-dialog-close"), copying,
         [](ScreenContext &screens, QWidget *) {
             waitForCopyHeld(screens);
             screens.window.userClose();
         }},
        {QStringLiteral("copy-error"),
         [](ScreenContext &screens) {
             // Download finished, then copy failed: reported in this order before the page exists,
             // so it opens on the error and no second function is needed.
             screens.views.finishDownload();
             screens.views.zipFileCopyError();
             return lastStep(screens);
         },
         {}},
        {QStringLiteral("copy-stick-error"),
         [](ScreenContext &screens) {
             screens.views.usbValidationFailed();
             return lastStep(screens);
         },
         {}},
        {QStringLiteral("copy-finishing"), [](ScreenContext &screens) { return finishing(screens, false); },
         [](ScreenContext &screens, QWidget *) {
             // The popup opened at 1.0 does not stop the unzipper, which still runs on to
             // finished; the picture waits for that.
             ScreenDriver::waitFor(
                 [&] { return screens.lastUnzipper && screens.lastUnzipper->status() == UnzipperStatus::finished; });
             QTest::qWait(300);
         }},
        {QStringLiteral("copy-finishing-dialog-cancel"),
         [](ScreenContext &screens) { return finishing(screens, true); },
         [](ScreenContext &, QWidget *page) {
             // Searched from the window and not from the page, so the dialog is found even when it
             // is not a child of the page.
             ScreenDriver::waitFor([&] { return ScreenDriver::findVisible(page->window(), "cancelCopyDialog"); });
         }},
        {QStringLiteral("copy-stick-removed"),
         [](ScreenContext &screens) {
             screens.views.usbValidationFailed(StickFailure::removed());
             return lastStep(screens);
         },
         {}},
        {QStringLiteral("copy-checking"), checking,
         [](ScreenContext &screens, QWidget *) { waitForCopyHeld(screens, 120000); }},
        {QStringLiteral("copy-stick-not-kept"),
         [](ScreenContext &screens) {
             screens.views.usbValidationFailed(StickFailure::notKept());
             return lastStep(screens);
         },
         {}},
        {QStringLiteral("copy-stick-false-capacity"),
         [](ScreenContext &screens) {
             screens.views.usbValidationFailed(StickFailure::refused(USBStatus::falseCapacity));
             return lastStep(screens);
         },
         {}},
        {QStringLiteral("copy-stick-not-empty"),
         [](ScreenContext &screens) {
             screens.views.usbValidationFailed(StickFailure::refused(USBStatus::isNotEmpty));
             return lastStep(screens);
         },
         {}},
        {QStringLiteral("copy-stick-unfinished"), unfinishedCopy,
         [](ScreenContext &screens, QWidget *page) {
             // Reported with the page open and the leftover files in place, unlike the plain
             // refusal above, and the offer to remove them is then waited for.
             screens.views.usbValidationFailed(StickFailure::refused(USBStatus::isNotEmpty));
             ScreenDriver::waitFor([&] { return ScreenDriver::findVisible(page, "removeUnfinishedCopy"); });
         }},
        {QStringLiteral("copy-dialog-remove-unfinished"), unfinishedCopy,
         [](ScreenContext &screens, QWidget *page) {
             screens.views.usbValidationFailed(StickFailure::refused(USBStatus::isNotEmpty));
             ScreenDriver::waitFor([&] { return ScreenDriver::findVisible(page, "removeUnfinishedCopy"); });
             // Pressing has to follow the wait, as the button is not there until the leftovers
             // have been recognised.
             press(page, QStringLiteral("removeUnfinishedCopy"));
         }},
    };
}
