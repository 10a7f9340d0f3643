/*
 * Lists the states of the settings and help panels, most of them opened over the welcome page.
 * Each is reached by pressing the page's own buttons by object name, while the context supplies
 * what the outside world would: the disks, the folder chooser and the log upload service. Where a
 * result arrives later, the step waits for the widget to report it, so the picture doesn't catch a
 * half-finished state.
 */
#include "exceptions/http_exception.h"
#include "gated_log_upload.h"
#include "pages/home_page.h"
#include "pages/welcome_page.h"
#include "screen_driver.h"
#include "screen_state.h"
#include "views/mivra_downloads_settings_widget.h"
#include "views/mivra_support_settings_widget.h"

#include <QAbstractButton>
#include <QScrollArea>
#include <QScrollBar>

namespace {

using namespace ScreenDriver;

// The size is fixed at 500 shifted left by 30, which is 500 GiB or 536,870,912,000 bytes; free is
// in bytes as well.
StorageDevice disk(const QString &mount, qint64 free)
{
    return StorageDevice(std::nullopt, mount, QStringLiteral("ext4"), qint64(500) << 30, free, USBStatus::none, false,
                         QStringLiteral("disk"));
}

// A download folder on the home disk.
void homeDisk(ScreenContext &screens)
{
    // The path lies below /home, the mount point of the one disk listed next, so the folder counts
    // as being on that disk.
    await(screens.tallo->setPath(QStringLiteral("/home/ana/Downloads")));
    // Shifting by 29 counts in halves of a GiB: 241 halves are 120.5 GiB, a fraction that whole
    // numbers shifted by 30 couldn't give.
    screens.storageLibrary.local = listOf({disk(QStringLiteral("/home"), qint64(241) << 29)});
}

QWidget *welcome(ScreenContext &screens)
{
    homeDisk(screens);
    return new WelcomePage(screens.context());
}

// Looks for a QAbstractButton, so the same call serves push buttons, tabs and check boxes.
void press(QWidget *page, const QString &name)
{
    click(find<QAbstractButton>(page, name));
}

void openSettings(QWidget *page)
{
    press(page, QStringLiteral("settingsButton"));
    auto *downloads = find<MivraDownloadsSettingsWidget>(page, QStringLiteral("downloadsSettings"));
    // The free space is empty until it has been determined; without the wait the picture could be
    // taken before the figure is there.
    waitFor([downloads] { return downloads->freeSpace().has_value(); });
}

// The downloads page after the user picked a folder.
ScreenState chosenFolder(const QString &name, std::function<QString()> folder)
{
    return {name, welcome, [folder](ScreenContext &screens, QWidget *page) {
                // Has to be in place before the change button is pressed, as it answers with the
                // folder at once and no dialog has to be operated.
                screens.chooser = [folder](QWidget *, const QString &) { return folder(); };
                openSettings(page);
                auto *downloads = find<MivraDownloadsSettingsWidget>(page, QStringLiteral("downloadsSettings"));
                press(page, QStringLiteral("changeDownloadFolderButton"));
                // Only fits folders that raise a warning. One that is accepted without a warning
                // would never meet this condition.
                waitFor([downloads] { return downloads->warning().isVisible(); });
            }};
}

// The support page with consent given and an upload that ended as the service decides.
ScreenState upload(const QString &name, std::function<void(GatedLogUpload &)> outcome)
{
    return {name, welcome, [outcome](ScreenContext &screens, QWidget *page) {
                auto service = std::make_shared<GatedLogUpload>();
                // Set before the send button is pressed, so the upload goes to the gated service.
                // The local pointer stays valid for the calls below.
                screens.metricsLogs = service;
                press(page, QStringLiteral("settingsButton"));
                press(page, QStringLiteral("supportTab"));
                press(page, QStringLiteral("consentCheckBox"));
                press(page, QStringLiteral("sendLogsButton"));
                // An empty outcome leaves the upload unreleased, which gives the picture of
                // sending in progress. An outcome that does nothing, as for the case id, still
                // releases it and lets it succeed.
                if (!outcome)
                    return;
                // The failure is stored before the release, so the upload finds it when it goes
                // on.
                outcome(*service);
                service->release();
                auto *support = find<MivraSupportSettingsWidget>(page, QStringLiteral("supportSettings"));
                waitFor([support] { return !support->isSending(); });
            }};
}

void openHelp(QWidget *page)
{
    press(page, QStringLiteral("helpButton"));
}

} // namespace

QList<ScreenState> panelStates()
{
    // Static because the state's function uses the path after this function has returned. The
    // folder stays until the program ends and is then removed.
    static QTemporaryDir writable; // a real folder that lies on no listed disk
    return {
        {QStringLiteral("settings-downloads"), welcome, [](ScreenContext &, QWidget *page) { openSettings(page); }},
        chosenFolder(QStringLiteral("settings-downloads-not-writable"), [] { return QStringLiteral("/proc"); }),
        chosenFolder(QStringLiteral("settings-downloads-not-local"), [] { return writable.path(); }),
        {QStringLiteral("settings-downloads-busy"),
         [](ScreenContext &screens) {
             homeDisk(screens);
             QWidget *page = new HomePage(screens.context());
             // Three moves from the first step reach the last one, so the settings open while the
             // page is there and not on the vehicles.
             screens.stepper.next();
             screens.stepper.next();
             screens.stepper.next();
             return page;
         },
         [](ScreenContext &, QWidget *page) { openSettings(page); }},
        {QStringLiteral("settings-support"), welcome,
         [](ScreenContext &, QWidget *page) {
             press(page, QStringLiteral("settingsButton"));
             press(page, QStringLiteral("supportTab"));
         }},
        upload(QStringLiteral("settings-support-sending"), {}),
        upload(QStringLiteral("settings-support-case-id"), [](GatedLogUpload &) {}),
        upload(QStringLiteral("settings-support-error"),
               [](GatedLogUpload &service) {
                   // The exception is stored and not thrown here, so that it surfaces from the
                   // upload itself.
                   service.failure = std::make_exception_ptr(
                       HttpException(HttpException::Kind::badStatus, QStringLiteral("Internal Server Error"), 500));
               }),
        upload(QStringLiteral("settings-support-limit"),
               [](GatedLogUpload &service) {
                   // Differs from the error state above only in the text and in the status code,
                   // 503 in place of 500.
                   service.failure = std::make_exception_ptr(
                       HttpException(HttpException::Kind::badStatus, QStringLiteral("Service Unavailable"), 503));
               }),
        {QStringLiteral("help-faq"), welcome, [](ScreenContext &, QWidget *page) { openHelp(page); }},
        {QStringLiteral("help-faq-all-open"), welcome,
         [](ScreenContext &, QWidget *page) {
             openHelp(page);
             press(page, QStringLiteral("showHideLink"));
         }},
        {QStringLiteral("help-faq-usb"), welcome,
         [](ScreenContext &screens, QWidget *page) {
             openHelp(page);
             screens.faq->toggle(2, 0);
             auto *scroll = find<QScrollArea>(page, QStringLiteral("faqScroll"));
             // The opened answer makes the content taller only once the layout has run. A scroll
             // bar cuts a value to its current range, so setting 150 straight away could end up
             // short of it.
             QTest::qWait(20);
             scroll->verticalScrollBar()->setValue(150);
         }},
        {QStringLiteral("help-faq-install"), welcome,
         [](ScreenContext &screens, QWidget *page) {
             openHelp(page);
             screens.faq->toggle(4, 0);
             auto *scroll = find<QScrollArea>(page, QStringLiteral("faqScroll"));
             QTest::qWait(20);
             // The maximum is read after the wait for the same reason: before it, the value would
             // still belong to the closed list.
             scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
         }},
        {QStringLiteral("help-about"), welcome,
         [](ScreenContext &, QWidget *page) {
             openHelp(page);
             press(page, QStringLiteral("aboutTab"));
             QTest::qWait(20);
         }},
        {QStringLiteral("help-about-legal-notice"), welcome,
         [](ScreenContext &, QWidget *page) {
             openHelp(page);
             press(page, QStringLiteral("aboutTab"));
             // The header is pressed after the tab change, when the about page is the one on show.
             press(page, QStringLiteral("expansionHeader"));
             QTest::qWait(20);
         }},
    };
}
