#include "pages/home_page.h"
#include "screen_driver.h"
#include "screen_state.h"
#include "controls/car_image_widget.h"

namespace {

// The home page once the vehicle's update is on the stick.
QWidget *completed(ScreenContext &screens, const QString &vin)
{
    loadLocalAccount(screens);
    auto *page = new HomePage(screens.context());
    screens.chooseVehicle(vin);
    screens.chooseUpdate(0);
    screens.views.toggleUsbSelection(StorageDevice(QStringLiteral("MAPSTICK"), QStringLiteral("/media/MAPSTICK"),
                                                   QStringLiteral("exFAT"), 32'000'000'000LL, 31'900'000'000LL,
                                                   USBStatus::allGood, true, QStringLiteral("usb")));
    screens.stepper.next();
    screens.stepper.next();
    screens.stepper.next();
    screens.views.finishDownload();
    screens.views.finishCopy();
    return page;
}

void settle(ScreenContext &, QWidget *page)
{
    ScreenDriver::waitFor([page] {
        for (const CarImageWidget *picture : page->findChildren<CarImageWidget *>())
            if (picture->isLoading())
                return false;
        return true;
    });
    QTest::qWait(100);
}

} // namespace

QList<ScreenState> completedStates()
{
    return {
        // The head unit wants the code typed in.
        {QStringLiteral("completed-hmi"),
         [](ScreenContext &screens) { return completed(screens, QStringLiteral("WORVX5E78PL210447")); }, settle},
        // The stick carries the activation file.
        {QStringLiteral("completed-usb"),
         [](ScreenContext &screens) { return completed(screens, QStringLiteral("WORV3GF05NK482913")); }, settle},
        // Eject pressed where no disk service answers: the advice to remove the stick safely stays.
        {QStringLiteral("completed-eject-unavailable"),
         [](ScreenContext &screens) { return completed(screens, QStringLiteral("WORV3GF05NK482913")); },
         [](ScreenContext &screens, QWidget *page) {
             settle(screens, page);
             ScreenDriver::click(ScreenDriver::findVisible(page, QStringLiteral("ejectStickButton")));
             ScreenDriver::waitFor(
                 [page] { return ScreenDriver::findVisible(page, QStringLiteral("ejectStickResult")); });
         }},
    };
}
