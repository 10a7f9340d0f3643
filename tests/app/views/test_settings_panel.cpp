/*
 * Exercises the settings panel outside its pages: changing the download folder, keeping files,
 * switching tabs and sending logs for support. Panel shows the widget over temporary folders that
 * are listed as disks and answers the folder dialog from a script. Backend makes the log upload
 * service against a loopback server, while other support tests use a gated upload that they
 * release themselves. Clicks start asynchronous work, so a test sets up its signal spy or log
 * collector first, then acts, waits for the signal or line, and compares what is stored, shown and
 * logged.
 */
#include "controls/elided_label.h"
#include "components/icon_label.h"
#include "controls/change_download_folder_button.h"
#include "fake_clock.h"
#include "fixed_config.h"
#include "gated_log_upload.h"
#include "exceptions/http_exception.h"
#include "log_collector.h"
#include "loopback_client.h"
#include "screen_context.h"
#include "screen_driver.h"
#include "service/metrics_logs_service/metrics_logs_service_impl.h"
#include "test_backend.h"
#include "views/mivra_downloads_settings_widget.h"
#include "views/mivra_settings_widget.h"
#include "views/mivra_support_settings_widget.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace ScreenDriver;

namespace {

// The cast makes this 64 bits wide, so products such as 500 * GiB do not overflow an int.
constexpr qint64 GiB = qint64(1) << 30;

// Makes a local disk of 500 GiB mounted at the given folder. Using the temporary folder itself as
// the mount gives the old and the new folder separate disks with separate free space.
StorageDevice disk(const QString &mount, qint64 free)
{
    return StorageDevice(std::nullopt, mount, QStringLiteral("ext4"), 500 * GiB, free, USBStatus::none, false,
                         QStringLiteral("disk"));
}

// The settings panel on its own, shown as the pages show it, with the
// download folder on a disk of its own.
struct Panel
{
    ScreenContext screens;
    QTemporaryDir oldFolder;
    QTemporaryDir newFolder;
    // Counts the calls of the close callback handed to the panel in open().
    int closed = 0;
    // Keeps the parent widget and the start folder of each dialog request, in order.
    QList<QPair<QWidget *, QString>> chooserCalls;
    // Declared last so that it is destroyed first: its close callback changes closed, and it works
    // on the context of screens.
    std::unique_ptr<QWidget> widget;

    // With false the new folder still exists and can be written to, but no listed disk holds it.
    // That separates the "not valid" refusal from the "not writable" one.
    explicit Panel(bool listNewFolder = true)
    {
        QList<StorageDevice> disks{disk(oldFolder.path(), 50 * GiB)};
        // Differs from the 50 GiB of the old folder, so the number shown tells which disk was
        // read. 7.25 GiB is a whole number of bytes, so the cast loses nothing.
        if (listNewFolder)
            disks << disk(newFolder.path(), qint64(7.25 * double(GiB)));
        screens.storageLibrary.local = listOf(disks);
        // Stored before open(), so the panel starts on the old folder.
        await(screens.tallo->setPath(oldFolder.path()));
    }

    MivraSettingsWidget *open()
    {
        // The panel belongs to widget, so opening again deletes the one before, and pointers into
        // that one must not be used any more.
        widget.reset(screens.context().settingsPanel([this] { ++closed; }));
        widget->resize(1024, 563);
        widget->show();
        // Relies on settingsPanel() returning a MivraSettingsWidget; the cast does not check it.
        return static_cast<MivraSettingsWidget *>(widget.get());
    }

    // Opens the panel and waits for the first free-space reading.
    MivraDownloadsSettingsWidget *downloads()
    {
        open();
        auto *page = find<MivraDownloadsSettingsWidget>(widget.get(), QStringLiteral("downloadsSettings"));
        // The outcome of the wait is not reported. If no reading arrives, the page is returned
        // with an empty freeSpace(), and the caller has to compare the value.
        waitFor([page] { return page->freeSpace().has_value(); });
        return page;
    }

    // Replaces the folder dialog for the clicks that follow. The answer is copied into the
    // function, and an empty string stands for a cancelled dialog.
    void choose(const QString &folder)
    {
        screens.chooser = [this, folder](QWidget *parent, const QString &start) {
            chooserCalls << qMakePair(parent, start);
            return folder;
        };
    }

    // Asks the settings service and not the page, so a test can tell a stored folder from one that
    // is merely shown. Gives an empty string when none is stored.
    QString storedPath() { return await(screens.tallo->getPath()).value_or(QString()); }
};

// A log upload against the loopback backend, as the program makes it.
struct Backend
{
    QTemporaryDir dir;
    TestBackend backend;
    // Declared before service, so it is destroyed after the service that was made from it.
    std::unique_ptr<LogInitializer> logs;
    std::shared_ptr<MetricsLogsServiceImpl> service;

    Backend()
    {
        auto config = std::make_shared<FixedConfig>();
        // The prefix "/m" is why the tests configure and count requests at "/m/logs".
        config->metricsBase = backend.url(QStringLiteral("/m")).toString();
        QDir().mkpath(dir.filePath(QStringLiteral("logs")));
        // Gives the log directory some content before the LogInitializer is made for the same
        // directory.
        QFile log(dir.filePath(QStringLiteral("logs/today.log")));
        log.open(QIODevice::WriteOnly);
        log.write("a line\n");
        log.close();
        logs = std::make_unique<LogInitializer>(AppPaths(dir.path()), QStringLiteral("ORVO"),
                                                std::make_shared<FakeClock>(QDateTime::currentDateTime()));
        // A settings service of its own, with its data in this directory, so it shares nothing
        // with the panel's. It is initialised before the upload service receives it.
        auto tallo = std::make_shared<TalloService>(std::make_shared<BoxStore>(
                                                        std::make_shared<MemoryCredentialStore>()),
                                                    dir.filePath(QStringLiteral("data")));
        await(tallo->init());
        service = std::make_shared<MetricsLogsServiceImpl>(config, LoopbackClient::make().http, tallo, *logs);
    }
};

// Opens a new panel at each call and switches it to the support tab. A service that the test
// supplies has to be in screens.metricsLogs beforehand, and page pointers from an earlier call are
// dead afterwards.
MivraSupportSettingsWidget *supportPage(Panel &panel)
{
    panel.open();
    click(find(panel.widget.get(), QStringLiteral("supportTab")));
    return find<MivraSupportSettingsWidget>(panel.widget.get(), QStringLiteral("supportSettings"));
}

// False for a widget that does not exist as well as for a hidden one, so the tests do not depend
// on how the panel takes something away. A widget counts as visible only if its parents are shown
// too.
bool shown(QWidget *root, const QString &name)
{
    QWidget *widget = find(root, name);
    return widget && widget->isVisible();
}

} // namespace

class TestSettingsPanel : public QObject
{
    Q_OBJECT

private slots:
    void folderChange_data()
    {
        QTest::addColumn<QString>("chosen"); // "new", "old", or a path
        QTest::addColumn<bool>("newFolderListed");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QString>("freeSpace");
        QTest::addColumn<bool>("infoLine");

        QTest::newRow("writable local folder") << "new" << true << "" << true << "7.25" << true;
        // Choosing the folder in use is accepted without a warning, but as nothing changes there
        // is no "Changing settings" line.
        QTest::newRow("the current folder again") << "old" << true << "" << true << "50.00" << false;
        // The directory exists but takes no new files. As in the other refused rows, the free
        // space stays at 50.00, the reading of the folder still in use.
        QTest::newRow("pseudo file system")
            << "/proc" << true << "settingsDownloadsErrorNotWritable" << false << "50.00" << false;
        // Lies below the new folder, whose disk is listed, so the missing directory is the sole
        // reason for the refusal.
        QTest::newRow("missing folder") << "missing" << true << "settingsDownloadsErrorNotWritable" << false << "50.00"
                                        << false;
        // The write check passes here and the refusal comes from the disk list, hence the other
        // message.
        QTest::newRow("writable, on no local disk")
            << "new" << false << "settingsDownloadsErrorNotValid" << false << "50.00" << false;
    }

    void folderChange()
    {
        QFETCH(QString, chosen);
        QFETCH(bool, newFolderListed);
        QFETCH(QString, warning);
        QFETCH(bool, stored);
        QFETCH(QString, freeSpace);
        QFETCH(bool, infoLine);

        Panel panel(newFolderListed);
        const QString old = panel.oldFolder.path();
        // The temporary paths are known once the Panel exists, so the words of the table are
        // turned into paths here. Other text, such as "/proc", is used as it stands.
        QString folder = chosen;
        if (chosen == "new")
            folder = panel.newFolder.path();
        else if (chosen == "old")
            folder = old;
        else if (chosen == "missing")
            folder = panel.newFolder.filePath("missing");
        panel.choose(folder);
        MivraDownloadsSettingsWidget *page = panel.downloads();
        QCOMPARE(page->freeSpace(), std::optional<QString>("50.00"));

        LogCollector log;
        // folderChecked arrives for accepted and refused folders alike, which makes it the one
        // point to wait for in all rows.
        QSignalSpy checked(page, &MivraDownloadsSettingsWidget::folderChecked);
        click(find(page, QStringLiteral("changeDownloadFolderButton")));
        QVERIFY(waitFor([&] { return checked.count() == 1; }));

        // The chooser opened once, over the main window, at the current folder.
        QCOMPARE(panel.chooserCalls.size(), 1);
        QCOMPARE(panel.chooserCalls[0].first, panel.widget->window());
        QCOMPARE(panel.chooserCalls[0].second, old);

        // A refused folder must leave both the stored path and the label on the old one.
        QCOMPARE(panel.storedPath(), stored ? folder : old);
        QCOMPARE(find<QLabel>(page, QStringLiteral("downloadFolder"))->text(), stored ? folder : old);
        QCOMPARE(page->freeSpace(), std::optional<QString>(freeSpace));
        QCOMPARE(shownText(find<QLabel>(page, QStringLiteral("freeSpace"))), "Free space: " + freeSpace + " GB");
        QCOMPARE(page->warning().isVisible(), !warning.isEmpty());
        const QString logger = QStringLiteral("MivraDownloadsSettingsPopup - ");
        if (!warning.isEmpty()) {
            QCOMPARE(page->warning().messageId(), warning);
            QVERIFY(shown(page, QStringLiteral("downloadsWarning")));
            auto *message = find<QLabel>(page, QStringLiteral("warningMessage"));
            QCOMPARE(message->text(), translate(warning));
            // The sign sits right before the message, not out in the free space.
            auto *sign = find(page, QStringLiteral("downloadsWarning"))->findChild<IconLabel *>();
            // Both positions are relative to the widgets' parents, so the gap of at most 8 pixels
            // has a meaning only while sign and message sit in the same parent.
            QVERIFY(message->x() - sign->geometry().right() <= 8);
            QVERIFY(log.contains("WARNING " + logger + "There was an error changing the download folder from: " + old
                                 + " to: " + folder + ", message: " + warning));
            // The warning names the folder it is about; the line above keeps the one in use.
            auto *rejected = find<ElidedLabel>(page, QStringLiteral("rejectedFolder"));
            QVERIFY(shown(page, QStringLiteral("rejectedFolder")));
            QCOMPARE(rejected->text(), translate("settingsDownloadsRejectedFolder", {{"folder", folder}}));
        } else {
            QVERIFY(!shown(page, QStringLiteral("rejectedFolder")));
        }
        QCOMPARE(log.contains("INFO " + logger + "Changing settings: download folder from: " + old + " to: " + folder),
                 infoLine);
    }

    void warningGoesWithTheNextGoodFolder()
    {
        Panel panel;
        MivraDownloadsSettingsWidget *page = panel.downloads();
        // One spy covers both changes, so the second wait asks for a count of 2.
        QSignalSpy checked(page, &MivraDownloadsSettingsWidget::folderChecked);
        panel.choose(QStringLiteral("/proc"));
        page->changeFolder();
        QVERIFY(waitFor([&] { return checked.count() == 1; }));
        QVERIFY(page->warning().isVisible());
        panel.choose(panel.newFolder.path());
        page->changeFolder();
        QVERIFY(waitFor([&] { return checked.count() == 2; }));
        QVERIFY(!page->warning().isVisible());
        QVERIFY(!shown(page, QStringLiteral("downloadsWarning")));
        QVERIFY(!shown(page, QStringLiteral("rejectedFolder")));
        QCOMPARE(panel.storedPath(), panel.newFolder.path());
    }

    void cancelledChooserChangesNothing()
    {
        Panel panel;
        MivraDownloadsSettingsWidget *page = panel.downloads();
        LogCollector log;
        // An empty answer is a cancelled dialog.
        panel.choose(QString());
        click(find(page, QStringLiteral("changeDownloadFolderButton")));
        // A cancelled dialog gives no signal to wait for. The pause leaves room for unwanted work
        // to show up before the checks.
        QTest::qWait(50);
        QCOMPARE(panel.chooserCalls.size(), 1);
        QCOMPARE(panel.storedPath(), panel.oldFolder.path());
        QVERIFY(!page->warning().isVisible());
        // No line at all may come from this logger, neither a change nor a warning.
        for (const QString &line : log.lines())
            QVERIFY2(!line.contains("MivraDownloadsSettingsPopup"), qPrintable(line));
    }

    void freeSpaceUnknown()
    {
        Panel panel;
        // Overrides the disks that Panel has listed, so the folder is still there but no free
        // space can be found for it.
        panel.screens.storageLibrary.local = "[]";
        LogCollector log;
        // Uses open() and not downloads(), which would wait for a reading that never comes. The
        // collector is already listening, because the reading starts with the panel.
        panel.open();
        auto *page = find<MivraDownloadsSettingsWidget>(panel.widget.get(), QStringLiteral("downloadsSettings"));
        QVERIFY(waitFor(
            [&] { return log.contains("SEVERE MivraDownloadsSettingsPopup - Error retrieving available space."); }));
        QCOMPARE(page->freeSpace(), std::nullopt);
        // The line has to be gone altogether, not show a zero or an empty number.
        QVERIFY(!shown(page, QStringLiteral("freeSpace")));
    }

    void folderButtonWhileTheLastStepRuns_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<bool>("downloadFinished");
        QTest::addColumn<bool>("copyFinished");
        QTest::addColumn<bool>("enabled");

        QTest::newRow("first step") << 0 << false << false << true;
        QTest::newRow("USB step") << 2 << false << false << true;
        QTest::newRow("last step, download runs") << 3 << false << false << false;
        // One finished part is not enough: the button stays locked until the copy is over as well.
        QTest::newRow("last step, copy runs") << 3 << true << false << false;
        QTest::newRow("last step, both finished") << 3 << true << true << true;
    }

    void folderButtonWhileTheLastStepRuns()
    {
        QFETCH(int, step);
        QFETCH(bool, downloadFinished);
        QFETCH(bool, copyFinished);
        QFETCH(bool, enabled);

        Panel panel;
        // The stepper starts at step 0, so calling next() three times reaches the last step.
        for (int i = 0; i < step; ++i)
            panel.screens.stepper.next();
        // These states are set before the panel opens, so the first check covers how the button
        // starts out. The calls at the end of the test cover how it follows a change while shown.
        if (downloadFinished)
            panel.screens.views.finishDownload();
        if (copyFinished)
            panel.screens.views.finishCopy();
        MivraDownloadsSettingsWidget *page = panel.downloads();
        // Set for the locked rows too, so a click that wrongly got through would be recorded in
        // chooserCalls.
        panel.choose(panel.newFolder.path());
        auto *button = find<ChangeDownloadFolderButton>(page, QStringLiteral("changeDownloadFolderButton"));
        QCOMPARE(button->isEnabled(), enabled);
        // The colour is checked apart from isEnabled(), because the button could be locked and
        // still look usable.
        QCOMPARE(button->foreground(), enabled ? panel.screens.theme->colors().defaultText()
                                               : panel.screens.theme->colors().disabledButtonBg());
        click(button);
        // Gives a dialog that opens late the time to be counted, which matters in the rows that
        // expect none.
        QTest::qWait(20);
        QCOMPARE(panel.chooserCalls.size(), enabled ? 1 : 0);

        // Once download and copy are over, the folder can change again.
        panel.screens.views.finishDownload();
        panel.screens.views.finishCopy();
        // Checked without a wait, so the button has to follow the shared state at once. In the row
        // where both had finished, the repeated calls must change nothing.
        QVERIFY(button->isEnabled());
    }

    void keepFilesIsStoredAtOnce()
    {
        Panel panel;
        MivraDownloadsSettingsWidget *page = panel.downloads();
        QVERIFY(page->keepFiles()); // a fresh store keeps files
        QCOMPARE(shownText(find<QLabel>(page, QStringLiteral("keepFilesState"))), QStringLiteral("On"));
        LogCollector log;
        auto *toggle = find<QAbstractButton>(page, QStringLiteral("keepFilesToggle"));
        // The key press needs the focus on the toggle, as a user would have it after tabbing
        // there.
        toggle->setFocus();
        QTest::keyClick(toggle, Qt::Key_Space); // the keyboard works it too
        // The line is the signal that the change has gone through. Reading the settings file
        // before it could still find the old value.
        QVERIFY(
            waitFor([&] { return log.contains("INFO MivraDownloadsSettingsPopup - New value for keep files false"); }));
        QVERIFY(!page->keepFiles());
        QCOMPARE(shownText(find<QLabel>(page, QStringLiteral("keepFilesState"))), QStringLiteral("Off"));

        // The next run reads it from the settings file.
        auto readKeep = [&] {
            // A second service on the same data directory, with an empty credential store of its
            // own, so the value can come from disk but not from the memory of the first service.
            TalloService next(std::make_shared<BoxStore>(std::make_shared<MemoryCredentialStore>()),
                              panel.screens.dir.filePath(QStringLiteral("data")));
            await(next.init());
            return await(next.getKeepDownloadOption());
        };
        QCOMPARE(readKeep(), false);
        // Switches back as well, so the test would notice a store that keeps just the first
        // change.
        click(toggle);
        QVERIFY(
            waitFor([&] { return log.contains("INFO MivraDownloadsSettingsPopup - New value for keep files true"); }));
        QCOMPARE(readKeep(), true);
    }

    void frameOpensOnDownloadsAndCloses()
    {
        Panel panel;
        MivraSettingsWidget *settings = panel.open();
        QCOMPARE(settings->currentPage(), 0);
        QVERIFY(shown(settings, QStringLiteral("downloadsSettings")));
        click(find(settings, QStringLiteral("supportTab")));
        QCOMPARE(settings->currentPage(), 1);
        // Waits until the downloads page no longer exists, as hiding it would not be enough. The
        // removal may take a turn of the event loop.
        QVERIFY(waitFor([&] { return !find(settings, QStringLiteral("downloadsSettings")); }));
        QVERIFY(shown(settings, QStringLiteral("supportSettings")));
        auto *close = find<QAbstractButton>(settings, QStringLiteral("panelCloseButton"));
        QCOMPARE(close->accessibleName(), QStringLiteral("Close"));
        click(close);
        // The button's job is to call the callback from open() once; what closing means is left to
        // whoever supplied it.
        QCOMPARE(panel.closed, 1);
    }

    void upload_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("requests");
        QTest::addColumn<QString>("caseId");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("limit");

        QTest::newRow("case id") << 200 << 1 << "CASE-7"
                                 << "" << false;
        // Status 503 counts as the rate limit and not as an error, so the limit notice appears and
        // the general error text does not.
        QTest::newRow("rate limit") << 503 << 1 << ""
                                    << "" << true;
        QTest::newRow("refused") << 400 << 1 << ""
                                 << "The logs could not be sent. Please try again later." << false;
        // An upload that reached the server is never sent twice.
        QTest::newRow("server error") << 500 << 1 << ""
                                      << "The logs could not be sent. Please try again later." << false;
    }

    void upload()
    {
        QFETCH(int, status);
        QFETCH(int, requests);
        QFETCH(QString, caseId);
        QFETCH(QString, error);
        QFETCH(bool, limit);

        Backend backend; // outlives the panel's client, which holds a connection to it
        Panel panel;
        // Must be set before the click on send. The body for failures is not JSON, so the outcome
        // has to follow from the status alone.
        backend.backend.answer("POST", "/m/logs", status,
                               status == 200 ? R"({"caseId":"CASE-7","status":"RECEIVED"})" : "no", "application/json");
        // Set before supportPage() opens the panel, so the page finds this service.
        panel.screens.metricsLogs = backend.service;
        MivraSupportSettingsWidget *page = supportPage(panel);
        auto *send = find<QAbstractButton>(page, QStringLiteral("sendLogsButton"));
        QVERIFY(!send->isEnabled()); // no consent yet
        // A click on the locked button must not reach the server, which the count of 0 hits
        // confirms after a short pause.
        click(send);
        QTest::qWait(20);
        QCOMPARE(backend.backend.hits("/m/logs"), 0);

        click(find(page, QStringLiteral("consentCheckBox")));
        QVERIFY(page->consent());
        QVERIFY(send->isEnabled());
        LogCollector log;
        QSignalSpy ended(page, &MivraSupportSettingsWidget::uploadEnded);
        click(send);
        // Checked right after the click, before waiting for the answer: the page has to lock the
        // button at once, or a second press could start another upload.
        QVERIFY(page->isSending());
        QVERIFY(!send->isEnabled());
        page->refresh(); // drawing again starts nothing
        page->refresh();
        QVERIFY(waitFor([&] { return ended.count() == 1; }));
        // Compared after the upload has ended, so a repeat after a failed answer would show as a
        // second hit.
        QCOMPARE(backend.backend.hits("/m/logs"), requests);

        QVERIFY(!page->isSending());
        // Consent is still given, so the button comes back after a failure too and the user can
        // try again.
        QVERIFY(send->isEnabled());
        QCOMPARE(page->caseId().value_or(QString()), caseId);
        // Of result, error and limit exactly one is visible in each row; the three comparisons
        // together make sure that the others stay away.
        QCOMPARE(shown(page, QStringLiteral("supportResult")), !caseId.isEmpty());
        if (!caseId.isEmpty()) {
            auto *label = find<QLabel>(page, QStringLiteral("caseId"));
            QCOMPARE(label->text(), caseId);
            // The user has to be able to select the case id in order to pass it on.
            QVERIFY(label->textInteractionFlags() & Qt::TextSelectableByMouse);
        }
        QCOMPARE(shown(page, QStringLiteral("supportError")), !error.isEmpty());
        if (!error.isEmpty())
            QCOMPARE(find<QLabel>(page, QStringLiteral("supportError"))->text(), error);
        QCOMPARE(shown(page, QStringLiteral("supportLimit")), limit);
        // A successful upload may log nothing, and an empty log therefore counts as info. After a
        // failure the last record has to be severe.
        QCOMPARE(log.records().isEmpty() ? LogLevel::info : log.records().last().level,
                 status == 200 ? LogLevel::info : LogLevel::severe);
        if (status != 200) {
            QCOMPARE(log.records().last().loggerName, QStringLiteral("MivraSupportSettingsWidget"));
            QVERIFY(!log.records().last().stackTrace.isEmpty());
        }
    }

    void consentRulesTheButtonNotTheUpload()
    {
        Panel panel;
        // Holds the upload back until release(), so the test can look at the page and act on it
        // while the upload runs.
        auto service = std::make_shared<GatedLogUpload>();
        panel.screens.metricsLogs = service;
        MivraSupportSettingsWidget *page = supportPage(panel);
        auto *box = find<QAbstractButton>(page, QStringLiteral("consentCheckBox"));
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Space);
        QVERIFY(page->consent());
        auto *send = find<QAbstractButton>(page, QStringLiteral("sendLogsButton"));
        click(send);
        // The second press must not start another upload, so the count stays at 1.
        click(send); // pressed again while it runs
        QCOMPARE(service->uploads, 1);
        QVERIFY(shown(page, QStringLiteral("busyMark")));
        QCOMPARE(send->accessibleName(), QStringLiteral("Sending…"));

        click(box); // consent withdrawn during the upload: the upload goes on
        QVERIFY(!page->consent());
        // Created before release(), or the signal could be missed.
        QSignalSpy ended(page, &MivraSupportSettingsWidget::uploadEnded);
        service->release();
        QVERIFY(waitFor([&] { return ended.count() == 1; }));
        QCOMPARE(page->caseId(), std::optional<QString>("CASE-20240611"));
        // The upload succeeded, yet the button stays locked because consent was withdrawn
        // meanwhile. Consent governs the next upload, not the one under way.
        QVERIFY(!send->isEnabled());
        QVERIFY(!shown(page, QStringLiteral("busyMark")));
        QCOMPARE(send->accessibleName(), QStringLiteral("Send logs"));
    }

    void earlierCaseIdOutranksTheLimit()
    {
        Panel panel;
        auto first = std::make_shared<GatedLogUpload>();
        // Released in advance, so the uploads in this test run through without being held.
        first->release();
        panel.screens.metricsLogs = first;
        MivraSupportSettingsWidget *page = supportPage(panel);
        page->setConsent(true);
        QSignalSpy ended(page, &MivraSupportSettingsWidget::uploadEnded);
        page->sendLogs();
        QVERIFY(waitFor([&] { return ended.count() == 1; }));
        QVERIFY(page->caseId());

        // The same service now fails with 503, which the page takes as the rate limit. The case id
        // from the first upload is still on the page at that point.
        first->failure = std::make_exception_ptr(
            HttpException(HttpException::Kind::badStatus, QStringLiteral("Service Unavailable"), 503));
        page->sendLogs();
        QVERIFY(waitFor([&] { return ended.count() == 2; }));
        // The status does change to limitExceeded. It is the display that prefers the earlier case
        // id, so the user does not lose it to a notice.
        QCOMPARE(page->status(), MivraSupportSettingsWidget::Status::limitExceeded);
        QVERIFY(!shown(page, QStringLiteral("supportLimit")));
        QVERIFY(shown(page, QStringLiteral("supportResult")));
        QCOMPARE(find<QLabel>(page, QStringLiteral("caseId"))->text(), QStringLiteral("CASE-20240611"));

        // Another page and back: the support state starts afresh.
        click(find(panel.widget.get(), QStringLiteral("downloadsTab")));
        page = supportPage(panel);
        // Looks the page up again at each poll and treats a page that is not there yet as not
        // ready, so no stale pointer is read.
        QVERIFY(waitFor([&] {
            return (page = find<MivraSupportSettingsWidget>(panel.widget.get(), QStringLiteral("supportSettings")))
                && !page->caseId() && !page->consent();
        }));
    }

    void messagesByStatus_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("key");
        using S = MivraSupportSettingsWidget::Status;
        // No upload and a successful one both give an empty key, which means there is no message
        // to show.
        QTest::newRow("none") << int(S::none) << "";
        QTest::newRow("success") << int(S::success) << "";
        QTest::newRow("error") << int(S::error) << "settingsErrorMessage";
        QTest::newRow("limit exceeded") << int(S::limitExceeded) << "settingsSupportRateLimitMessage";
    }

    void messagesByStatus()
    {
        QFETCH(int, status);
        QFETCH(QString, key);
        // Calls the mapping without a page. The status travels through the table as an int and is
        // cast back here.
        QCOMPARE(MivraSupportSettingsWidget::messageKey(MivraSupportSettingsWidget::Status(status)), key);
    }
};

QTEST_MAIN(TestSettingsPanel)
#include "test_settings_panel.moc"
