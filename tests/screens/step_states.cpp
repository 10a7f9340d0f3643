/*
 * Lists the states of the vehicle, map and USB steps, and of the USB error panel on its own. The
 * helpers build on each other: the USB step starts from the map step, which sets up the fake
 * disks, the account and the download folder before it makes the page and moves it on. Sticks are
 * plain folders below the context's temporary folder, so the checks run on real paths. Pictures,
 * folder checks and stick checks finish later, so most states end by waiting for them to settle.
 */
#include "fake_storage_devices.h"
#include "pages/home_page.h"
#include "screen_driver.h"
#include "screen_state.h"
#include "controls/car_image_widget.h"
#include "controllers/dev_download_controller.h"
#include "views/map_view.h"
#include "views/mivra_usb_stick_card.h"
#include "views/usb_error_widget.h"

#include <QCoro/QCoroTimer>
#include <QDir>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QTimer>

namespace {

const QString estate = QStringLiteral("WORV3GF05NK482913"); // three updates, KAMET_22
const QString hybrid = QStringLiteral("WORVX5E78PL210447"); // one update, HMI code

// Devices of each state live as long as its context; one list at a time.
std::unique_ptr<FakeStorageDevices> devices;

void useDevices(ScreenContext &screens, const QList<FakeDevice> &list)
{
    // Assigning alone would create the new object while the old one still exists. The reset ends
    // the old one first, so two lists are never active together.
    devices.reset();
    // The file lies in the context's own folder, so each state starts with its own list.
    devices = std::make_unique<FakeStorageDevices>(screens.dir.filePath(QStringLiteral("devices.json")));
    devices->set(list);
}

// A folder standing for a stick's mounting point.
QString stickFolder(ScreenContext &screens, const QString &name, bool withFile = false)
{
    // The mounting point's last part is the given name. It matters beyond the path: a name ending
    // in "checking" keeps the stick without a verdict, and cards are found by the full path.
    const QString path = screens.dir.filePath(QStringLiteral("sticks/") + name);
    QDir().mkpath(path);
    // A folder named maps is what makes the stick non-empty; no file is written.
    if (withFile)
        QDir(path).mkdir(QStringLiteral("maps"));
    return path;
}

// Mounted at the root, it covers any download folder, the temporary one included. Without an
// argument both sizes stay unknown; rootDisk(1000) gives a disk of 500,000,000,000 bytes with 1000
// bytes free.
FakeDevice rootDisk(std::optional<qint64> available = std::nullopt)
{
    FakeDevice disk{QString(), QStringLiteral("/"), QStringLiteral("ext4"), std::nullopt, std::nullopt, false};
    if (available) {
        disk.totalSpace = 500'000'000'000LL;
        disk.availableSpace = *available;
    }
    return disk;
}

// The home page on the map step for the vehicle, the download folder given.
QWidget *mapStep(ScreenContext &screens, const QString &vin, const QString &folder, const QList<FakeDevice> &disks)
{
    // The disks, the account and the folder are all in place before the page is made, so it finds
    // them from its first look on.
    useDevices(screens, disks);
    loadLocalAccount(screens);
    // An empty folder means the context's temporary folder, which exists. The await finishes the
    // change of path before the page is built.
    await(screens.tallo->setPath(folder.isEmpty() ? screens.dir.path() : folder));
    auto *page = new HomePage(screens.context());
    screens.chooseVehicle(vin);
    screens.stepper.next();
    return page;
}

// The home page on the USB step with these sticks (the estate and its second update chosen).
QWidget *usbStep(ScreenContext &screens, const QList<FakeDevice> &sticks)
{
    // The root disk comes first in the list, so the download folder has a disk even when there are
    // no sticks.
    QList<FakeDevice> list{rootDisk()};
    list += sticks;
    QWidget *page = mapStep(screens, estate, {}, list);
    // Counted from 0, so this is the second update. It needs a vehicle with at least two, which is
    // why the estate is used here.
    screens.chooseUpdate(1);
    screens.stepper.next();
    return page;
}

// True as well for a page without pictures, so steps that have none don't hold up the wait.
bool picturesSettled(const QWidget *page)
{
    for (const CarImageWidget *picture : page->findChildren<CarImageWidget *>())
        if (picture->isLoading())
            return false;
    return true;
}

void settle(ScreenContext &, QWidget *page)
{
    // The children are searched anew at each try, so a map view or picture that appears during the
    // wait is counted too.
    ScreenDriver::waitFor([page] {
        for (const MapView *map : page->findChildren<MapView *>())
            if (map->isCheckingFolder())
                return false;
        return picturesSettled(page);
    });
    // Leaves a moment after the last result for the widgets to show it.
    QTest::qWait(100);
}

// Waits until every stick shows a verdict, but those meant to stay checking.
void settleSticks(ScreenContext &screens, QWidget *page)
{
    ScreenDriver::waitFor([page] {
        const auto cards = page->findChildren<MivraUSBStickCard *>();
        // No cards yet means the sticks haven't been listed, not that they are done. A state
        // without sticks must therefore use settle, as usb-insert does; this wait would never be
        // met.
        if (cards.isEmpty())
            return false;
        for (const MivraUSBStickCard *card : cards) {
            const USBStatus status = card->device().usbStatus();
            // Both none and validating count as undecided. A stick at sticks/checking is let
            // through in either status, while one at sticks/good holds the wait until its verdict
            // is in.
            if ((status == USBStatus::none || status == USBStatus::validating)
                && !card->device().mountingPoint().endsWith(QLatin1String("checking")))
                return false;
        }
        return true;
    });
    settle(screens, page);
}

// The program's check, but a stick whose folder ends in "checking" never gets its verdict.
QCoro::Task<USBStatus> checkOrKeepChecking(StorageDevice device, std::optional<qint64> contentLength, HeadUnit headUnit)
{
    // The arguments are taken by value because the coroutine can be suspended long after its
    // caller's own values are gone.
    if (device.mountingPoint().endsWith(QLatin1String("checking"))) {
        QTimer never;
        never.setSingleShot(true);
        // An hour is far longer than a picture takes, so the stick stays in checking for as long
        // as the state is shown. The timer lives in the suspended coroutine.
        never.start(std::chrono::hours(1));
        co_await never;
    }
    // Any other stick gets the real check, so its verdict comes from its folder, file system and
    // sizes.
    auto checking = checkStick(std::move(device), contentLength, headUnit);
    co_return co_await std::move(checking);
}

// Given in decimal bytes, 64 GB as printed on a stick, not 64 GiB.
const qint64 bigStick = 64'000'000'000LL;

} // namespace

QList<ScreenState> stepStates()
{
    return {
        {QStringLiteral("vehicle-lone"),
         [](ScreenContext &screens) {
             loadLocalAccount(screens);
             // Works on the loaded list, so it has to follow the account and come before the page.
             screens.keepOnlyVehicle(estate);
             return static_cast<QWidget *>(new HomePage(screens.context()));
         },
         settle},
        {QStringLiteral("vehicle-selected"),
         [](ScreenContext &screens) {
             loadLocalAccount(screens);
             return static_cast<QWidget *>(new HomePage(screens.context()));
         },
         [](ScreenContext &screens, QWidget *page) {
             // The cards are counted from 0, so this is the second vehicle.
             ScreenDriver::click(ScreenDriver::find(page, QStringLiteral("vehicleCard_1")));
             settle(screens, page);
         }},
        {QStringLiteral("vehicle-errors"),
         [](ScreenContext &screens) {
             loadLocalAccount(screens);
             return static_cast<QWidget *>(new HomePage(screens.context()));
         },
         [](ScreenContext &screens, QWidget *page) {
             // The lower half of the list: no update file, the failing services.
             auto *list = ScreenDriver::find<QScrollArea>(page, QStringLiteral("vehicleList"));
             // The end of the list is known only once the page is shown and laid out, so the
             // scrolling happens here and not where the page is made.
             list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
             settle(screens, page);
         }},
        {QStringLiteral("vehicle-loading-failed"),
         [](ScreenContext &screens) {
             // Set before the page is made, and without loading an account, so the page starts out
             // with the error.
             screens.views.loadingError = true;
             return static_cast<QWidget *>(new HomePage(screens.context()));
         },
         settle},
        {QStringLiteral("map-three"), [](ScreenContext &screens) { return mapStep(screens, estate, {}, {rootDisk()}); },
         settle},
        {QStringLiteral("map-selected"),
         [](ScreenContext &screens) { return mapStep(screens, estate, {}, {rootDisk()}); },
         [](ScreenContext &screens, QWidget *page) {
             // The folder check and the pictures finish before the click, so that a late result
             // can't change the cards under it. The second settle covers what the choice itself
             // sets off.
             settle(screens, page);
             ScreenDriver::click(ScreenDriver::find(page, QStringLiteral("mapCard_1")));
             settle(screens, page);
         }},
        {QStringLiteral("map-lone"), [](ScreenContext &screens) { return mapStep(screens, hybrid, {}, {rootDisk()}); },
         settle},
        {QStringLiteral("map-no-space"),
         [](ScreenContext &screens) { return mapStep(screens, estate, {}, {rootDisk(1000)}); }, settle},
        {QStringLiteral("map-not-writable"),
         [](ScreenContext &screens) {
             // Neither part of this path is created, so the download folder doesn't exist.
             return mapStep(screens, hybrid, screens.dir.filePath(QStringLiteral("missing/folder")), {rootDisk()});
         },
         settle},
        {QStringLiteral("map-not-valid"), [](ScreenContext &screens) { return mapStep(screens, estate, {}, {}); },
         settle},
        {QStringLiteral("usb-insert"), [](ScreenContext &screens) { return usbStep(screens, {}); }, settle},
        {QStringLiteral("usb-lone-good"),
         [](ScreenContext &screens) {
             return usbStep(screens, {{QStringLiteral("MAPSTICK"), stickFolder(screens, QStringLiteral("good")),
                                       QStringLiteral("exFAT"), bigStick, bigStick}});
         },
         settleSticks},
        {QStringLiteral("usb-verdicts-a"),
         [](ScreenContext &screens) {
             // Replaced before the page exists, so that no stick is checked by the usual function
             // first.
             screens.checkUsbStatus = checkOrKeepChecking;
             // One stick for each outcome: a plain good one, one that stays in checking, one with
             // the ext4 file system, and one of 50,000,000 bytes, too small for a map package. The
             // last two numbers are the total and the available space.
             return usbStep(screens, {{QStringLiteral("GOOD"), stickFolder(screens, QStringLiteral("good")),
                                       QStringLiteral("FAT32"), bigStick, bigStick},
                                      {QStringLiteral("NEW STICK"), stickFolder(screens, QStringLiteral("checking")),
                                       QStringLiteral("exFAT"), bigStick, bigStick},
                                      {QStringLiteral("LINUX"), stickFolder(screens, QStringLiteral("ext4")),
                                       QStringLiteral("ext4"), bigStick, bigStick},
                                      {QStringLiteral("TINY"), stickFolder(screens, QStringLiteral("tiny")),
                                       QStringLiteral("FAT32"), 50'000'000LL, 50'000'000LL}});
         },
         settleSticks},
        {QStringLiteral("usb-verdicts-b"),
         [](ScreenContext &screens) {
             // The first stick holds a folder and has 1 GB in use, 64 less 63. The second has no
             // label and sizes of -1. The third points to sticks/gone, which is never created, and
             // the last is a good one to select.
             return usbStep(screens, {{QStringLiteral("HOLIDAY"), stickFolder(screens, QStringLiteral("full"), true),
                                       QStringLiteral("exFAT"), bigStick, 63'000'000'000LL},
                                      {QString(), stickFolder(screens, QStringLiteral("unknown")),
                                       QStringLiteral("exFAT"), -1LL, -1LL},
                                      {QStringLiteral("LOCKED"), screens.dir.filePath(QStringLiteral("sticks/gone")),
                                       QStringLiteral("exFAT"), bigStick, bigStick},
                                      {QStringLiteral("MAPS"), stickFolder(screens, QStringLiteral("good")),
                                       QStringLiteral("exFAT"), bigStick, bigStick}});
         },
         [](ScreenContext &screens, QWidget *page) {
             settleSticks(screens, page);
             // A card's object name is usbCard: followed by its mounting point, so this path has
             // to match the one stickFolder returned for "good".
             ScreenDriver::click(ScreenDriver::find(page, QStringLiteral("usbCard:")
                                                              + screens.dir.filePath(QStringLiteral("sticks/good"))));
             settle(screens, page);
         }},
        {QStringLiteral("usb-unfinished-copy"),
         [](ScreenContext &screens) {
             const QString stick = stickFolder(screens, QStringLiteral("unfinished"));
             // The page comes before the files because choosing the update sets selectedUpdate,
             // whose file name the copied package takes.
             QWidget *page = usbStep(screens, {{QStringLiteral("MAPSTICK"), stick, QStringLiteral("exFAT"), bigStick,
                                                bigStick}});
             // The update's package is in the download folder; the stick holds part of it.
             QFile::copy(DevDownloadController::packagePath(),
                         screens.tallo->path() + QLatin1Char('/') + screens.views.selectedUpdate->fileName());
             // Opening a file doesn't create its folders, so they are made first.
             QDir(stick).mkpath(QStringLiteral("MAPS/EU/WEST"));
             QFile part(stick + QStringLiteral("/MAPS/EU/WEST/part_000.dat"));
             // Opening for writing is enough to create the file with no content; it is closed when
             // part goes out of scope.
             part.open(QIODevice::WriteOnly);
             return page;
         },
         [](ScreenContext &screens, QWidget *page) {
             settleSticks(screens, page);
             // The offer to remove the copy can appear later than the stick's verdict, so it gets
             // a wait of its own.
             ScreenDriver::waitFor([&] { return ScreenDriver::findVisible(page, "removeUnfinishedCopy"); });
             settle(screens, page);
         }},
        {QStringLiteral("usb-error-panel"),
         [](ScreenContext &screens) {
             // The stick is selected before the panel is built, so the panel has a device to
             // report on from the start. No home page or step is involved.
             screens.views.toggleUsbSelection(
                 StorageDevice(QStringLiteral("MAPSTICK"), QStringLiteral("/media/MAPSTICK"), QStringLiteral("exFAT"),
                               bigStick, bigStick, USBStatus::allGood, true, QStringLiteral("usb")));
             auto *page = new QWidget;
             page->setAutoFillBackground(true);
             // Giving the layout its page installs it there, and the widgets added become the
             // page's children and are deleted with it.
             auto *column = new QVBoxLayout(page);
             column->setContentsMargins(48, 48, 48, 48);
             column->addWidget(new USBErrorWidget(screens.context(), page));
             // The stretch takes the height left over, which keeps the panel at the top at its
             // natural height.
             column->addStretch(1);
             return page;
         },
         {}},
    };
}
