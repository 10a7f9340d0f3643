#include "controllers/dev_download_controller.h"
#include "controls/elided_label.h"
#include "controls/mivra_dialog_popup.h"
#include "fake_storage_devices.h"
#include "log_collector.h"
#include "markup_texts.h"
#include "pages/home_page.h"
#include "screen_context.h"
#include "screen_driver.h"
#include "test_files.h"
#include "utils/file_size_converter.h"
#include "views/mivra_usb_stick_card.h"
#include "views/usb_error_widget.h"
#include "views/usb_view.h"

#include <QCoro/QCoroFuture>
#include <QElapsedTimer>
#include <QProcess>
#include <QSemaphore>
#include <QPushButton>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>
#include <QtTest>

#include <atomic>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace ScreenDriver;

namespace {

const QString estate = QStringLiteral("WORV3GF05NK482913"); // KAMET_22: FAT32, exFAT, NTFS
const QString hybrid = QStringLiteral("WORVX5E78PL210447"); // VESK_EVO: FAT32, exFAT
constexpr qint64 bigStick = 64'000'000'000LL;

// The home page on the USB step: the vehicle and its second update (or its
// only one) chosen, sticks listed by the stand-in device library.
struct UsbStep
{
    ScreenContext screens;
    QTemporaryDir sticks;
    FakeStorageDevices devices{screens.dir.filePath("devices.json")};
    std::unique_ptr<HomePage> home;

    explicit UsbStep(const QString &vin = estate, QList<FakeDevice> initial = {})
    {
        screens.storageLibrary.local.reset(); // the disks of the device file
        devices.set(initial);
        screens.loadLocalAccount();
        home = std::make_unique<HomePage>(screens.context());
        screens.chooseVehicle(vin);
        const auto count = screens.updates.fullUpdatesByVin.value(vin).fullUpdates().size();
        screens.chooseUpdate(count > 1 ? 1 : 0);
        screens.stepper.next();
        screens.stepper.next();
    }

    // A folder standing for a stick, empty unless told.
    QString folder(const QString &name, bool withContent = false) const
    {
        QDir(sticks.path()).mkpath(name);
        if (withContent)
            QDir(sticks.filePath(name)).mkdir("maps");
        return sticks.filePath(name);
    }
    FakeDevice stick(const QString &name, qint64 total = bigStick, const QString &fileSystem = "exFAT") const
    {
        return {name, folder(name), fileSystem, total, total};
    }

    USBView *view() const { return find<USBView>(home.get(), "USBView"); }
    MivraUSBStickCard *card(const QString &mountingPoint) const { return view()->card(mountingPoint); }
    MivraCard *cardButton(const QString &mountingPoint) const { return card(mountingPoint)->card(); }
    USBStatus verdict(const QString &mountingPoint) const
    {
        return card(mountingPoint) ? card(mountingPoint)->device().usbStatus() : USBStatus::none;
    }
    bool waitVerdict(const QString &mountingPoint, USBStatus status) const
    {
        return waitFor([&] { return verdict(mountingPoint) == status; });
    }
    const QString &chosen() const { return screens.views.selectedUsbPath; }
    bool nextEnabled() const { return home->nextButtonController().isEnabled(); }
};

// A check that holds its worker thread until released, counting its calls.
struct HeldCheck
{
    static inline QSemaphore release{0};
    static inline std::atomic<int> calls{0};
    static inline QThreadPool pool;

    static QCoro::Task<USBStatus> check(StorageDevice device, std::optional<qint64> contentLength, HeadUnit headUnit)
    {
        if (!device.mountingPoint().endsWith("held")) {
            auto checking = checkStick(std::move(device), contentLength, headUnit);
            co_return co_await std::move(checking);
        }
        ++calls;
        auto holding = QtConcurrent::run(&pool, [] {
            release.acquire();
            return USBStatus::allGood;
        });
        co_return co_await std::move(holding);
    }
};

// The longest pause of the event loop while the condition is awaited: a
// timer that should fire every 20 ms notes its gaps.
qint64 longestPauseWhile(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0, longest = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longest = std::max(longest, clock.elapsed() - last);
        last = clock.elapsed();
    });
    ticker.start(20);
    waitFor(done, timeoutMs);
    return longest;
}

bool run(const QString &program, const QStringList &arguments, QString *output = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000))
        return false;
    if (output)
        *output = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace

class TestUsbView : public QObject
{
    Q_OBJECT

private slots:
    // A lone stick is checked, chosen when it passes, let go when it stops
    // passing, and its card goes when it is pulled out.
    void stickComesChangesAndGoes()
    {
        UsbStep step;
        LogCollector logs;
        const FakeDevice stick = step.stick("MAPSTICK");
        QVERIFY(step.view()->order().isEmpty());
        QVERIFY(find(step.home.get(), "insertUsbMessage")->isVisibleTo(step.home.get()));
        step.devices.set({stick});
        QVERIFY(waitFor([&] { return step.card(stick.mountingPoint) != nullptr; }));
        QCOMPARE(step.card(stick.mountingPoint)->statusText(), translate("usbMessageValidating"));
        QVERIFY(logs.contains("INFO USBView - New USB drive detected:"));
        QVERIFY(step.waitVerdict(stick.mountingPoint, USBStatus::allGood));
        QCOMPARE(step.chosen(), stick.mountingPoint);
        QVERIFY(step.nextEnabled());
        QCOMPARE(step.cardButton(stick.mountingPoint)->selection(), CardSelection::selected);
        // A lone chosen stick does not react to taps.
        click(step.cardButton(stick.mountingPoint));
        QCOMPARE(step.chosen(), stick.mountingPoint);
        QCOMPARE(step.screens.views.detectedDevices.value(stick.mountingPoint).usbStatus(), USBStatus::allGood);
        QVERIFY(logs.lines()
                    .filter(QRegularExpression("^INFO MivraUSBStickCard - USB Validation result: \\{name: MAPSTICK, "
                                               "mountingPoint: .*, status: USBStatus.allGood\\}$"))
                    .size()
                == 1);

        // Something is put on the stick: its verdict changes within a second or two, and it is let go.
        QDir(stick.mountingPoint).mkdir("holiday");
        QVERIFY(step.waitVerdict(stick.mountingPoint, USBStatus::isNotEmpty));
        QVERIFY(step.chosen().isEmpty());
        QVERIFY(!step.nextEnabled());
        QCOMPARE(step.card(stick.mountingPoint)->statusText(),
                 translate("usbMessageErrorNotEmpty", {{"fileSystems", "FAT32, EXFAT, NTFS"}}));
        QDir(stick.mountingPoint).rmdir("holiday");
        QVERIFY(step.waitVerdict(stick.mountingPoint, USBStatus::allGood));
        QCOMPARE(step.chosen(), stick.mountingPoint);

        // Pulled out.
        step.devices.set({});
        QVERIFY(waitFor([&] { return step.card(stick.mountingPoint) == nullptr; }));
        QVERIFY(step.screens.views.detectedDevices.isEmpty());
        QVERIFY(step.chosen().isEmpty());
        QVERIFY(!step.nextEnabled());
        QVERIFY(find(step.home.get(), "insertUsbMessage")->isVisibleTo(step.home.get()));
        QVERIFY(
            !logs.lines()
                 .filter(
                     "INFO USBView - USB drive not found (might have been removed, formatted, etc): {name: MAPSTICK")
                 .isEmpty());
    }

    // Only a lone stick that passes is chosen by itself; with several the user taps one.
    void defaultChoice_data()
    {
        QTest::addColumn<bool>("firstPasses");
        QTest::addColumn<bool>("secondPasses");
        QTest::newRow("both pass") << true << true;
        QTest::newRow("only the second passes") << false << true;
        QTest::newRow("only the first passes") << true << false;
    }

    void defaultChoice()
    {
        QFETCH(bool, firstPasses);
        QFETCH(bool, secondPasses);
        UsbStep step;
        // A stick of 1 MB is too small for the update.
        const FakeDevice first = step.stick("FIRST", firstPasses ? bigStick : 1'000'000);
        const FakeDevice second = step.stick("SECOND", secondPasses ? bigStick : 1'000'000);
        step.devices.set({first, second});
        QVERIFY(step.waitVerdict(first.mountingPoint, firstPasses ? USBStatus::allGood : USBStatus::notEnoughCapacity));
        QVERIFY(
            step.waitVerdict(second.mountingPoint, secondPasses ? USBStatus::allGood : USBStatus::notEnoughCapacity));
        QCOMPARE(step.view()->order(), QStringList({first.mountingPoint, second.mountingPoint}));
        QTest::qWait(1200); // a round of checks more
        QVERIFY(step.chosen().isEmpty());
        QVERIFY(!step.nextEnabled());
        if (!firstPasses) {
            QCOMPARE(step.card(first.mountingPoint)->statusText(),
                     translate("usbMessageNotEnoughCapacity", {{"usbCapacity", "16"}}));
            QCOMPARE(step.cardButton(first.mountingPoint)->selection(), CardSelection::disabled);
            click(step.cardButton(first.mountingPoint));
            QVERIFY(step.chosen().isEmpty());
        }
        const FakeDevice &passing = secondPasses ? second : first;
        LogCollector logs;
        click(step.cardButton(passing.mountingPoint));
        QCOMPARE(step.chosen(), passing.mountingPoint);
        QVERIFY(step.nextEnabled());
        QVERIFY(!logs.lines().filter("INFO MivraUSBStickCard - Selected USB drive: {name: " + passing.name).isEmpty());
        click(step.cardButton(passing.mountingPoint));
        QVERIFY(step.chosen().isEmpty());
    }

    // A chosen stick that is pulled out is no longer chosen: next must not
    // stay enabled for a stick that is gone.
    void chosenStickPulledOut()
    {
        UsbStep step;
        const FakeDevice a = step.stick("A"), b = step.stick("B"), c = step.stick("C");
        step.devices.set({a, b, c});
        QVERIFY(step.waitVerdict(b.mountingPoint, USBStatus::allGood));
        click(step.cardButton(b.mountingPoint));
        QCOMPARE(step.chosen(), b.mountingPoint);
        step.devices.set({a, c});
        QVERIFY(waitFor([&] { return step.card(b.mountingPoint) == nullptr; }));
        QVERIFY(step.chosen().isEmpty());
        QVERIFY(!step.nextEnabled());
        QCOMPARE(step.view()->order(), QStringList({a.mountingPoint, c.mountingPoint}));
    }

    // A stick whose properties change is checked afresh and let go meanwhile.
    void changedStickIsCheckedAgain()
    {
        UsbStep step;
        FakeDevice stick = step.stick("STICK");
        step.devices.set({stick});
        QVERIFY(step.waitVerdict(stick.mountingPoint, USBStatus::allGood));
        QCOMPARE(step.chosen(), stick.mountingPoint);
        stick.availableSpace = bigStick / 2; // half full
        step.devices.set({stick});
        QVERIFY(step.waitVerdict(stick.mountingPoint, USBStatus::isNotEmpty));
        QVERIFY(step.chosen().isEmpty());
    }

    void namelessStickShowsItsMountingPoint()
    {
        UsbStep step;
        const FakeDevice stick{"", step.folder("nameless"), "exFAT", bigStick, bigStick};
        step.devices.set({stick});
        QVERIFY(waitFor([&] { return step.card(stick.mountingPoint) != nullptr; }));
        QCOMPARE(step.card(stick.mountingPoint)->findChild<QLabel *>("usbName")->text(), stick.mountingPoint);
        // A long one shortens in the middle, whole in its tooltip, and widens nothing.
        const FakeDevice deep{"", step.folder(QString(250, QLatin1Char('d'))), "exFAT", bigStick, bigStick};
        step.devices.set({stick, deep});
        QVERIFY(waitFor([&] { return step.card(deep.mountingPoint) != nullptr; }));
        step.home->resize(1024, 640);
        step.home->show();
        QVERIFY(QTest::qWaitForWindowExposed(step.home.get()));
        auto *name = step.card(deep.mountingPoint)->findChild<ElidedLabel *>("usbName");
        QVERIFY(name->isElided());
        QVERIFY(name->toolTip().contains(deep.mountingPoint));
        QVERIFY(step.card(deep.mountingPoint)->width() <= step.view()->width());
    }

    // Two sticks with one label differ by their size, file system and where
    // they are mounted; a long mount path is shortened in the middle, whole in
    // the tooltip and the card's accessible name, and widens nothing.
    void sticksWithOneLabelDiffer()
    {
        UsbStep step;
        const QString longFolder(250, QLatin1Char('d'));
        const FakeDevice first{"MAPSTICK", step.folder("first"), "exFAT", bigStick, bigStick};
        const FakeDevice second{"MAPSTICK", step.folder(longFolder), "FAT32", bigStick / 2, bigStick / 2};
        step.devices.set({first, second});
        QVERIFY(waitFor([&] { return step.card(first.mountingPoint) && step.card(second.mountingPoint); }));
        step.home->resize(1024, 640);
        step.home->show();
        QVERIFY(QTest::qWaitForWindowExposed(step.home.get()));
        auto details = [&](const QString &mountingPoint) {
            return step.card(mountingPoint)->findChild<ElidedLabel *>("usbDetails");
        };
        const FileSizeConverter sizes;
        QCOMPARE(details(first.mountingPoint)->text(),
                 sizes.formatGB(double(bigStick)) + " · exFAT · " + first.mountingPoint);
        QCOMPARE(details(second.mountingPoint)->text(),
                 sizes.formatGB(double(bigStick / 2)) + " · FAT32 · " + second.mountingPoint);
        QVERIFY(step.cardButton(first.mountingPoint)->accessibleName()
                != step.cardButton(second.mountingPoint)->accessibleName());
        QVERIFY(step.cardButton(second.mountingPoint)->accessibleName().endsWith(second.mountingPoint));
        ElidedLabel *shortened = details(second.mountingPoint);
        QVERIFY(shortened->isElided());
        QVERIFY(shortened->toolTip().contains(longFolder));
        QVERIFY(!details(first.mountingPoint)->isElided());
        QVERIFY(details(first.mountingPoint)->toolTip().isEmpty()); // no tooltip repeating what is shown
        QVERIFY(step.card(second.mountingPoint)->width() <= step.view()->width());
    }

    // A stick refused only for what an interrupted copy of the chosen update
    // left says so on its card and offers to remove that; after the user
    // confirms, the stick is empty and can be chosen. A stick that also holds
    // a user's file is offered nothing.
    void unfinishedCopyIsOfferedForRemoval()
    {
        UsbStep step;
        step.home->show();
        QVERIFY(QFile::copy(DevDownloadController::packagePath(),
                            step.screens.downloadFolder() + "/" + step.screens.views.selectedUpdate->fileName()));
        const QString cut = step.folder("CUT");
        const QString mixed = step.folder("MIXED");
        for (const QString &stick : {cut, mixed}) {
            QVERIFY(QDir(stick).mkpath("MAPS/EU/WEST"));
            QVERIFY(writeFile(stick + "/MAPS/EU/WEST/part_000.dat", "cut"));
        }
        QVERIFY(writeFile(mixed + "/holiday.jpg", "photo"));
        step.devices.set({{"CUT", cut, "exFAT", bigStick, bigStick}, {"MIXED", mixed, "exFAT", bigStick, bigStick}});
        QVERIFY(waitFor([&] { return step.card(cut) && step.card(mixed); }));
        QVERIFY(waitFor([&] { return step.card(cut)->statusText() == translate("usbMessageUnfinishedCopy"); }));
        QVERIFY(step.waitVerdict(mixed, USBStatus::isNotEmpty));
        QTest::qWait(1200); // another round of checks
        QVERIFY(!findVisible(step.card(mixed), "removeUnfinishedCopy"));
        QVERIFY(step.card(mixed)->statusText() != translate("usbMessageUnfinishedCopy"));

        auto *remove = findVisible<QPushButton>(step.card(cut), "removeUnfinishedCopy");
        QVERIFY(remove);
        click(remove);
        auto *dialog = findVisible<MivraDialogPopup>(step.home.get(), "removeUnfinishedDialog");
        QVERIFY(dialog);
        click(find(dialog, "dialogPrimaryButton"));
        QVERIFY(step.waitVerdict(cut, USBStatus::allGood));
        QCOMPARE(QDir(cut).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
        QVERIFY(!findVisible(step.card(cut), "removeUnfinishedCopy"));
        click(step.cardButton(cut));
        QCOMPARE(step.chosen(), cut);
        QVERIFY(QFile::exists(mixed + "/holiday.jpg"));
        QVERIFY(QFile::exists(mixed + "/MAPS/EU/WEST/part_000.dat"));
    }

    // The page taken apart while the removal is asked about (a new language
    // builds it again): the question goes with it, the stepper forgets it,
    // and nothing is removed.
    void pageGoesWithTheRemovalQuestionOpen()
    {
        UsbStep step;
        step.home->show();
        QVERIFY(QFile::copy(DevDownloadController::packagePath(),
                            step.screens.downloadFolder() + "/" + step.screens.views.selectedUpdate->fileName()));
        const QString cut = step.folder("CUT");
        QVERIFY(QDir(cut).mkpath("MAPS") && writeFile(cut + "/README.txt", "cut"));
        step.devices.set({{"CUT", cut, "exFAT", bigStick, bigStick}});
        QPushButton *remove = nullptr;
        QVERIFY(waitFor([&] {
            return step.card(cut) && (remove = findVisible<QPushButton>(step.card(cut), "removeUnfinishedCopy"));
        }));
        click(remove);
        QVERIFY(step.screens.stepper.popupShown());
        step.home.reset();
        QVERIFY(waitFor([&] { return !step.screens.stepper.popupShown(); }));
        QVERIFY(QFile::exists(cut + "/README.txt"));
    }

    // A stick's label is whatever its owner wrote (NTFS allows 128 characters),
    // and so is the folder it is mounted on: the card and the stick error panel
    // show them as written and load nothing they name.
    void outsideTextShowsAsWritten_data() { addMarkupTextRows(); }

    void outsideTextShowsAsWritten()
    {
        QFETCH(QString, text);
        FifoTrap fifo;
        text = fifo.text(text);
        UsbStep step;
        const FakeDevice named{text, step.folder("named"), "exFAT", bigStick, bigStick};
        const FakeDevice nameless{"", step.folder(text), "exFAT", bigStick, bigStick};
        step.devices.set({named, nameless});
        QVERIFY(waitFor([&] { return step.card(named.mountingPoint) && step.card(nameless.mountingPoint); }));
        step.home->show();
        QVERIFY(QTest::qWaitForWindowExposed(step.home.get()));
        step.home->grab();
        QVERIFY(!fifo.opened());
        for (const QString &mountingPoint : {named.mountingPoint, nameless.mountingPoint}) {
            const QString shown = mountingPoint == named.mountingPoint ? text : mountingPoint;
            QCOMPARE(shownText(step.card(mountingPoint)->findChild<QLabel *>("usbName")), shown);
            QVERIFY(step.cardButton(mountingPoint)->accessibleName().startsWith(shown + ", "));
        }

        step.screens.views.toggleUsbSelection(
            StorageDevice(text, "/media/stick", "exFAT", 1, 1, USBStatus::allGood, true, "usb"));
        USBErrorWidget panel(step.screens.context());
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        panel.grab();
        QVERIFY(!fifo.opened());
        QCOMPARE(shownText(find<QLabel>(&panel, "usbErrorTitle")),
                 translate("copyMessageCopyFailed", {{"usbName", '"' + text + '"'}}));
    }

    void reenteringClearsTheChoiceFirst()
    {
        UsbStep step;
        const FakeDevice stick = step.stick("STICK");
        step.devices.set({stick});
        QVERIFY(step.waitVerdict(stick.mountingPoint, USBStatus::allGood));
        QCOMPARE(step.chosen(), stick.mountingPoint);
        step.screens.stepper.previous();
        QVERIFY(step.card(stick.mountingPoint) == nullptr); // cards check only while the step shows
        step.screens.stepper.next();
        QVERIFY(waitFor([&] { return step.chosen().isEmpty(); }));
        QVERIFY(step.waitVerdict(stick.mountingPoint, USBStatus::allGood));
        QCOMPARE(step.chosen(), stick.mountingPoint);
    }

    void insertStickPanel_data()
    {
        QTest::addColumn<QString>("vin");
        QTest::addColumn<QString>("formats");
        QTest::newRow("newest head unit") << estate << "FAT32, EXFAT, NTFS";
        QTest::newRow("older head unit") << hybrid << "FAT32, EXFAT";
    }

    void insertStickPanel()
    {
        QFETCH(QString, vin);
        QFETCH(QString, formats);
        UsbStep step(vin);
        QCOMPARE(find<QLabel>(step.home.get(), "usbFormats")->text(), formats);
        QCOMPARE(find<QLabel>(step.home.get(), "usbMinSize")->text(), "16 GB");
    }

    // A check that hangs holds up neither the window nor the list: other sticks
    // come and are checked, and the hung check is never started twice.
    void heldCheckNeverHoldsUpTheStep()
    {
        HeldCheck::calls = 0;
        UsbStep step;
        step.screens.checkUsbStatus = HeldCheck::check;
        const FakeDevice held = step.stick("held");
        step.devices.set({held});
        QVERIFY(waitFor([&] { return HeldCheck::calls == 1; }));
        const FakeDevice other = step.stick("other");
        qint64 pause = longestPauseWhile([] { return false; }, 2500);
        step.devices.set({held, other});
        pause = std::max(pause,
                         longestPauseWhile([&] { return step.verdict(other.mountingPoint) == USBStatus::allGood; },
                                           10000));
        QCOMPARE(step.verdict(other.mountingPoint), USBStatus::allGood);
        QVERIFY2(pause < 500, qPrintable(QString::number(pause)));
        QCOMPARE(HeldCheck::calls.load(), 1);
        QCOMPARE(step.card(held.mountingPoint)->statusText(), translate("usbMessageValidating"));
        HeldCheck::release.release();
        QVERIFY(step.waitVerdict(held.mountingPoint, USBStatus::allGood));
        QVERIFY(waitFor([&] { return HeldCheck::calls == 2; })); // checked again on a later tick
        HeldCheck::release.release();
        HeldCheck::pool.waitForDone();
    }

    // A device library that does not answer holds up nothing but the list.
    void hungDeviceLibrary()
    {
        QTemporaryDir dir;
        const QByteArray pipe = dir.filePath("devices.pipe").toUtf8();
        QCOMPARE(::mkfifo(pipe.constData(), 0600), 0);
        UsbStep step;
        const FakeDevice stick = step.stick("STICK");
        const QByteArray list =
            QStringLiteral(
                R"([{"name":"STICK","mountingPoint":"%1","fileSystem":"exFAT","totalSpace":%2,"availableSpace":%2,"isRemovable":true,"sysfs":"/sys/devices/pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host6/target6:0:0/6:0:0:0/block/sdb/sdb1"}])")
                .arg(stick.mountingPoint)
                .arg(bigStick)
                .toUtf8();
        // Reading the device list waits for a writer, who comes only after
        // 2.5 s and then answers every reader.
        std::atomic<bool> stop{false};
        std::thread answering([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(2500));
            while (!stop) {
                const int fd = ::open(pipe.constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) {
                    (void)!::write(fd, list.constData(), size_t(list.size()));
                    ::close(fd);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
        step.screens.stepper.previous(); // no more listings, and none running while the environment changes
        step.screens.deviceThread.waitForDone();
        qputenv("MIVRA_FAKE_STORAGE_DEVICES", pipe);
        step.screens.stepper.next();
        const qint64 pause = longestPauseWhile([] { return false; }, 2000);
        const bool nothingListed = step.view()->order().isEmpty();
        const bool listed = step.waitVerdict(stick.mountingPoint, USBStatus::allGood);
        step.home.reset(); // no more listings
        while (!step.screens.deviceThread.waitForDone(20)) {
        }
        stop = true;
        answering.join();
        QVERIFY2(pause < 500, qPrintable(QString::number(pause)));
        QVERIFY(nothingListed);
        QVERIFY(listed);
    }

    void stickErrorPanel()
    {
        ScreenContext screens;
        screens.stepper.next();
        screens.stepper.next();
        screens.stepper.next();
        screens.views.finishDownload();
        screens.views.usbValidationFailed();
        screens.views.toggleUsbSelection(
            StorageDevice(std::nullopt, "/media/stick", "exFAT", 1, 1, USBStatus::allGood, true, "usb"));
        USBErrorWidget panel(screens.context());
        QCOMPARE(find<QLabel>(&panel, "usbErrorTitle")->text(),
                 translate("copyMessageCopyFailed", {{"usbName", "\"/media/stick\""}}));
        LogCollector logs;
        click(find(&panel, "selectUsbButton"));
        QVERIFY(logs.contains("INFO USBErrorWidget - Go to USB drive clicked."));
        QCOMPARE(screens.stepper.currentStep(), 2);
        QCOMPARE(screens.views.phase(), WorkflowPhase::downloaded);
    }

    // Real sticks: exFAT images on loop devices mounted through FUSE, listed
    // by the stand-in library with the sizes the mounts report.
    void realExfatSticks()
    {
        if (::geteuid() != 0 || !QFile::exists("/dev/fuse")
            || QStandardPaths::findExecutable("mount.exfat-fuse", {"/usr/sbin", "/sbin"}).isEmpty())
            QSKIP("needs root, /dev/fuse and exfat-fuse");
        QTemporaryDir dir;
        struct Mounted
        {
            QString loop, mount;
        };
        QList<Mounted> mounted;
        auto cleanup = qScopeGuard([&] {
            for (const Mounted &m : mounted) {
                run("umount", {m.mount});
                run("losetup", {"-d", m.loop});
            }
        });
        // A stick of the given size, formatted and mounted; its file system as the image tells it.
        auto makeStick = [&](const QString &label, const QString &size, FakeDevice *device) {
            const QString image = dir.filePath(label + ".img"), mount = dir.filePath(label);
            QDir().mkpath(mount);
            QString loop, type;
            if (!run("truncate", {"-s", size, image}) || !run("/usr/sbin/mkfs.exfat", {"-L", label, image})
                || !run("losetup", {"--find", "--show", image}, &loop))
                return false;
            mounted << Mounted{loop, mount};
            if (!run("/usr/sbin/mount.exfat-fuse", {loop, mount})
                || !run("/usr/sbin/blkid", {"-o", "value", "-s", "TYPE", loop}, &type))
                return false;
            *device = {label, mount, type, std::nullopt, std::nullopt};
            return true;
        };
        FakeDevice big, small;
        if (!makeStick("MAPSTICK", "64M", &big))
            QSKIP("no loop device or FUSE mount possible here");
        QVERIFY(makeStick("SMALL", "32M", &small));
        QCOMPARE(big.fileSystem, "exfat");

        // The update of the vehicle is 41,946,508 bytes: 64 MiB holds it, 32 MiB does not.
        UsbStep step(hybrid, {big});
        QVERIFY(step.waitVerdict(big.mountingPoint, USBStatus::allGood));
        QVERIFY(step.card(big.mountingPoint)->device().totalSpace() > 60'000'000);
        QCOMPARE(step.chosen(), big.mountingPoint);
        QVERIFY(step.nextEnabled());

        step.devices.set({big, small});
        QVERIFY(step.waitVerdict(small.mountingPoint, USBStatus::notEnoughCapacity));
        QCOMPARE(step.card(small.mountingPoint)->statusText(),
                 translate("usbMessageNotEnoughCapacity", {{"usbCapacity", "16"}}));
        QCOMPARE(step.chosen(), big.mountingPoint);
        QCOMPARE(step.view()->order(), QStringList({big.mountingPoint, small.mountingPoint}));
    }
};

QTEST_MAIN(TestUsbView)
#include "test_usb_view.moc"
