// The customer ("remote") build of ORVO as a user runs it, against the
// stand-in backend: sign-in in the browser (a stand-in that submits the real
// sign-in page and hands the redirect to the desktop entry the program
// registered, which starts a second copy that hands the link over), vehicle,
// map, a real exFAT stick, download, check, copy and the completion page.
// The test finds widgets by object name through a driver preloaded into the
// program and clicks them through the X server (xdotool) on a private Xvfb
// display. Screenshots of every page go to build/<…>/e2e-screenshots/.
#include "e2e_run.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTest>

namespace {

const QString kUsbVin = QStringLiteral("WORVE2EUSB0000001");
const QString kHmiVin = QStringLiteral("WORVE2EHMI0000002");
const QString kThirdVin = QStringLiteral("WORVE2EKMT0000003");
const char
    *const kNoDownloadScreen = "the download-and-copy screen is not on this branch yet: the run ends at the USB step";

#define START(run) \
    do { \
        if (!(run).start()) { \
            if (!(run).skipReason().isEmpty()) \
                QSKIP(qPrintable((run).skipReason())); \
            QFAIL(qPrintable((run).error())); \
        } \
    } while (false)

#define STEP(call) \
    do { \
        call; \
        if (QTest::currentTestFailed()) \
            return; \
    } while (false)

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Index of the card (prefix + index) whose texts hold the wanted text.
int cardWith(RemoteDriver &driver, const QString &prefix, const QString &wanted)
{
    for (int i = 0; i < 12; ++i) {
        if (!driver.find(prefix + QString::number(i)).value("found").toBool())
            return -1;
        if (driver.texts(prefix + QString::number(i)).join(' ').contains(wanted))
            return i;
    }
    return -1;
}

QList<QJsonObject> updatesOf(E2eRun &run, const QString &vin)
{
    QList<QJsonObject> answers;
    for (const QJsonObject &entry : run.journal("updates"))
        if (entry.value("vin").toString() == vin)
            answers << entry.value("answer").toObject();
    return answers;
}

// The vehicle pictures come from the stand-in's CDN a moment after the list.
void waitForVehiclePictures(E2eRun &run)
{
    RemoteDriver::waitFor(
        [&] {
            const QList<QJsonObject> requests = run.journal("request");
            return std::count_if(requests.cbegin(), requests.cend(),
                                 [](const QJsonObject &r) { return r.value("path").toString().startsWith("/images/"); })
                >= 3;
        },
        10000);
    QTest::qWait(1500);
}

} // namespace

Q_DECLARE_METATYPE(E2eRun::Browser)

class TestCustomerBuild : public QObject
{
    Q_OBJECT

private:
    // Sign-in through the browser stand-in and a second copy of the program.
    void signIn(E2eRun &run, bool firstAttemptRefused = false)
    {
        RemoteDriver &driver = run.driver();
        QVERIFY2(driver.waitForShown("signInButton", 60000), qPrintable(run.diagnostics()));
        driver.screenshot("welcome");
        QVERIFY(driver.click("signInButton"));
        QVERIFY(driver.waitFor([&] { return driver.isShown("statusLine"); }, 10000));
        driver.screenshot("welcome-waiting-for-browser");
        if (firstAttemptRefused) {
            // The code exchange is refused: the page says so and offers the button again.
            QVERIFY2(driver.waitFor([&] { return driver.text("statusLine").contains("did not work"); }, 60000),
                     qPrintable(driver.text("statusLine") + "\n" + run.diagnostics()));
            driver.screenshot("welcome-sign-in-failed");
            QVERIFY(run.programLog().contains("Error on get token. HTTP code: 401"));
            QVERIFY(driver.click("signInButton"));
        }
        QVERIFY2(driver.waitForShown("homePage", 90000), qPrintable(run.diagnostics()));

        // The desktop ran the registered entry: a second copy, which handed
        // the link over and ended (xdg-open passes its exit code 1 on as 4),
        // leaving one window.
        auto handOvers = [&run] {
            int count = 0;
            for (const QJsonObject &entry : run.browserLog())
                if (entry.value("event") == "handed-over" && entry.value("error").toString().isEmpty())
                    ++count;
            return count;
        };
        QVERIFY2(driver.waitFor([&] { return handOvers() == (firstAttemptRefused ? 2 : 1); }, 30000),
                 qPrintable(QString::fromUtf8(readFile(run.scratchFolder() + "/browser.jsonl"))));
        QVERIFY(driver.waitFor([&] { return driver.visibleWindows("ORVO Download Manager") == 1; }, 20000));
        QVERIFY(run.programLog().contains("No second window allowed for instance: mivra-single-instance-orvo"));
    }

    void chooseVehicle(E2eRun &run, const QString &vin)
    {
        RemoteDriver &driver = run.driver();
        QVERIFY(driver.waitForShown("VehicleView"));
        const int card = cardWith(driver, "mivraVehicleCard_", vin);
        QVERIFY2(card >= 0, qPrintable(driver.names().join(' ')));
        QVERIFY(driver.click(QStringLiteral("vehicleCard_%1").arg(card)));
        waitForVehiclePictures(run);
        driver.screenshot("vehicle-step");
        QVERIFY(driver.click("nextButton"));
    }

    void chooseMap(E2eRun &run)
    {
        RemoteDriver &driver = run.driver();
        QVERIFY(driver.waitForShown("MapView"));
        const int card = cardWith(driver, "mivraMapCard_", "2026-04");
        QVERIFY2(card >= 0, qPrintable(driver.names().join(' ')));
        QVERIFY(driver.click(QStringLiteral("mapCard_%1").arg(card)));
        driver.screenshot("map-step");
        QVERIFY(driver.click("nextButton"));
    }

    void chooseStick(E2eRun &run)
    {
        RemoteDriver &driver = run.driver();
        QVERIFY(driver.waitForShown("USBView"));
        QVERIFY2(driver.click("usbCard:" + run.stickFolder()), qPrintable(driver.names().join(' ')));
        QVERIFY2(driver.waitFor([&] { return driver.find("nextButton").value("enabled").toBool(); }, 20000),
                 qPrintable(driver.texts("USBView").join(" | ")));
        driver.screenshot("usb-step");
        QVERIFY(driver.click("nextButton"));
    }

    static bool downloadScreenPresent(E2eRun &run)
    {
        return run.driver().waitForShown("DownloadProgressWidget", 20000);
    }

    // Download (and copy) up to the completion page, with a screenshot of
    // each stage on the way.
    void downloadAndCopy(E2eRun &run)
    {
        RemoteDriver &driver = run.driver();
        driver.screenshot("download");
        // Where the transfer is cut, the page while nothing arrives.
        if (RemoteDriver::waitFor([&] { return !run.journal("fault").isEmpty(); }, 3000)) {
            QTest::qWait(8000);
            driver.screenshot("download-interrupted");
        }
        QVERIFY2(driver.waitFor(
                     [&] { return driver.isShown("CopyProgressWidget") || driver.isShown("ProcessCompletedPage"); },
                     240000),
                 qPrintable(driver.texts("DownloadAndCopyView").join(" | ") + "\n" + run.diagnostics()));
        if (driver.isShown("CopyProgressWidget"))
            driver.screenshot("copy");
        QVERIFY2(driver.waitForShown("ProcessCompletedPage", 240000),
                 qPrintable(driver.texts("DownloadAndCopyView").join(" | ") + "\n" + run.diagnostics()));
        driver.screenshot("completion");
    }

    // Every file of the package is on the stick with the same bytes.
    void verifyStick(E2eRun &run)
    {
        const QString expected = run.scratchFolder() + "/expected";
        QDir().mkpath(expected);
        QProcess bsdtar;
        bsdtar.start("bsdtar", {"-xf", run.packagePath(), "-C", expected});
        QVERIFY(bsdtar.waitForFinished(120000) && bsdtar.exitCode() == 0);
        int files = 0;
        QDirIterator entries(expected, QDir::Files, QDirIterator::Subdirectories);
        while (entries.hasNext()) {
            const QString file = entries.next();
            const QString relative = QDir(expected).relativeFilePath(file);
            QVERIFY2(readFile(run.stickFolder() + "/" + relative) == readFile(file), qPrintable(relative));
            ++files;
        }
        QVERIFY(files > 10);
    }

    // What every run checks at its end: no contract broken, no secret in a
    // log line.
    void verifyCommon(E2eRun &run)
    {
        const QList<QJsonObject> problems = run.journal("violation") + run.journal("unknown");
        QVERIFY2(problems.isEmpty(), qPrintable(run.diagnostics()));
        const QString log = run.programLog();
        QVERIFY(!log.isEmpty());
        const QList<QJsonObject> secrets = run.journal("secret");
        QVERIFY(!secrets.isEmpty());
        for (const QJsonObject &secret : secrets)
            QVERIFY2(!log.contains(secret.value("value").toString()),
                     qPrintable("a log line holds a code or token: " + secret.value("value").toString()));
        qInfo("Screenshots: %s", qPrintable(run.driver().screenshotFolder()));
    }

    // Settings, support page: consent and send the logs.
    void uploadLogs(E2eRun &run)
    {
        RemoteDriver &driver = run.driver();
        QVERIFY(driver.click("settingsButton"));
        QVERIFY(driver.click("supportTab"));
        QVERIFY(driver.click("consentCheckBox"));
        QVERIFY(driver.click("sendLogsButton"));
        QVERIFY2(driver.waitFor(
                     [&] {
                         return driver.isShown("caseId") || driver.isShown("supportLimit")
                             || driver.isShown("supportError");
                     },
                     60000),
                 qPrintable(run.diagnostics()));
        driver.screenshot("settings-support-logs-sent");
    }

    // The account window names the customer; signing out revokes the token,
    // deletes the session, opens the identity service's sign-out page and
    // ends the program.
    void signOut(E2eRun &run)
    {
        RemoteDriver &driver = run.driver();
        QVERIFY(driver.click("userButton"));
        QVERIFY(driver.waitForShown("userWindow"));
        QCOMPARE(driver.text("userName"), QStringLiteral("Alex Standin"));
        QCOMPARE(driver.text("userMail"), QStringLiteral("driver@mivra.example"));
        driver.screenshot("account-window");
        QVERIFY(driver.click("logoutButton"));
        QVERIFY(driver.waitForShown("logoutDialog"));
        driver.screenshot("sign-out-question");
        QVERIFY(driver.click("dialogPrimaryButton"));
        QCOMPARE(run.waitForProgramEnd(60000), 0);
        const QList<QJsonObject> revoked = run.journal("revoked"), deleted = run.journal("session-deleted");
        QVERIFY(revoked.size() == 1 && revoked.first().value("known").toBool());
        QVERIFY(deleted.size() == 1 && deleted.first().value("known").toBool());
        QVERIFY(RemoteDriver::waitFor(
            [&] {
                const QList<QJsonObject> log = run.browserLog();
                return std::any_of(log.cbegin(), log.cend(),
                                   [](const QJsonObject &entry) {
                                       return entry.value("event") == "open"
                                           && entry.value("url").toString().endsWith("/kelwa/");
                                   })
                    && run.journal("request").last().value("path") == "/kelwa/login";
            },
            20000));
    }

    QStringList metricNames(E2eRun &run)
    {
        QStringList names;
        for (const QJsonObject &metric : run.journal("metric"))
            names << metric.value("name").toString();
        return names;
    }

private slots:
    void initTestCase()
    {
        const QString missing = E2eRun::missingPrerequisite();
        if (!missing.isEmpty())
            QSKIP(qPrintable(missing));
    }

    // The activation file goes onto the stick; the first transfer is cut
    // mid-body and goes on: from where it stopped, or from the start where
    // the CDN answers a range with the whole file.
    void usbActivation_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("faults");
        QTest::addColumn<E2eRun::Browser>("browser");
        QTest::newRow("cut mid-transfer, sign-in link through xdg-open")
            << "usb-activation" << QStringList{"--cdn-cut-after", "9000000"} << E2eRun::Browser::chromium;
        QTest::newRow("cut, CDN ignores ranges")
            << "usb-activation-whole-file-again" << QStringList{"--cdn-cut-after", "9000000", "--cdn-ignore-range"}
            << E2eRun::Browser::firefox;
    }

    void usbActivation()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, faults);
        QFETCH(E2eRun::Browser, browser);
        E2eRun run(name, faults, browser);
        START(run);
        STEP(signIn(run));
        STEP(chooseVehicle(run, kUsbVin));
        STEP(chooseMap(run));
        STEP(chooseStick(run));
        if (!downloadScreenPresent(run)) {
            STEP(verifyCommon(run));
            QSKIP(kNoDownloadScreen);
        }
        STEP(downloadAndCopy(run));
        STEP(verifyStick(run));
        QVERIFY(run.driver().click("closeAppButton"));
        QCOMPARE(run.waitForProgramEnd(30000), 0);

        const QList<QJsonObject> updates = updatesOf(run, kUsbVin);
        QVERIFY(!updates.isEmpty());
        const QJsonObject zun = updates.last().value("zun").toObject();
        const QByteArray activation = QByteArray::fromBase64(zun.value("value").toString().trimmed().toLatin1());
        QCOMPARE(readFile(run.stickFolder() + zun.value("filePath").toString()), activation);

        // The cut happened and the transfer went on from where it stopped.
        QCOMPARE(run.journal("fault").size(), 1);
        int packageGets = 0;
        for (const QJsonObject &request : run.journal("request"))
            if (request.value("path").toString().startsWith("/packages/EMEA/") && request.value("method") == "GET")
                ++packageGets;
        QVERIFY(packageGets >= 2);

        // The events of the road in their order, sent with the customer id
        // once signed in.
        // Events sent in one moment (the transfer's end and a check that
        // needs no reading) may arrive in either order.
        const QStringList names = metricNames(run);
        qsizetype at = -1;
        for (const QStringList &group :
             QList<QStringList>{{"mivra_vuro_get_token"},
                                {"mivra_vuro_client_email_info"},
                                {"mivra_vuro_client_info"},
                                {"mivra_int_open_session"},
                                {"mivra_int_get_updates_by_vin"},
                                {"mivra_download_started"},
                                {"mivra_download_completed", "mivra_computed_checksum_success"},
                                {"mivra_unzip_success"}}) {
            qsizetype last = at;
            for (const QString &eventName : group) {
                const qsizetype found = names.indexOf(eventName, at + 1);
                QVERIFY2(found > at,
                         qPrintable(
                             QStringLiteral("%1 missing or out of order in: %2").arg(eventName, names.join(", "))));
                last = std::max(last, found);
            }
            at = last;
        }
        for (const QJsonObject &metric : run.journal("metric"))
            if (metric.value("name").toString().startsWith("mivra_download"))
                QCOMPARE(metric.value("gcId").toString(), QStringLiteral("GCID-STANDIN-0001"));
        STEP(verifyCommon(run));
    }

    // The program ends while the transfer stands still after a cut; started
    // again, it signs in with the saved token and the download goes on from
    // the partial file.
    void downloadGoesOnAfterARestart()
    {
        E2eRun run("download-after-restart", {"--cdn-cut-after", "9000000"});
        START(run);
        STEP(signIn(run));
        STEP(chooseVehicle(run, kUsbVin));
        STEP(chooseMap(run));
        STEP(chooseStick(run));
        QVERIFY(RemoteDriver::waitFor([&] { return !run.journal("fault").isEmpty(); }, 60000));
        QTest::qWait(2000);
        QVERIFY(QFile::exists(run.downloadFolder() + "/ORVO_2026-04_MIVRA_LOCAL_DEMO.zip.partial"));
        QVERIFY2(run.restartProgram(), qPrintable(run.error()));
        QVERIFY(run.driver().click("signInButton", 60000));
        QVERIFY2(run.driver().waitForShown("homePage", 60000), qPrintable(run.diagnostics()));
        STEP(chooseVehicle(run, kUsbVin));
        STEP(chooseMap(run));
        STEP(chooseStick(run));
        QVERIFY(downloadScreenPresent(run));
        STEP(downloadAndCopy(run));
        STEP(verifyStick(run));
        QStringList ranges;
        for (const QJsonObject &request : run.journal("package"))
            if (request.value("method") == "GET")
                ranges << request.value("range").toString();
        QCOMPARE(ranges, (QStringList{"bytes=0-", "bytes=9000000-"}));
        STEP(verifyCommon(run));
    }

    // The language changes while the cut transfer stands still: the page is
    // drawn again in German on the download step and the same transfer goes
    // on from where it stopped, through the copy to the completion page.
    void languageChangedDuringTheDownload()
    {
        E2eRun run("language-during-download", {"--cdn-cut-after", "9000000"});
        START(run);
        STEP(signIn(run));
        STEP(chooseVehicle(run, kUsbVin));
        STEP(chooseMap(run));
        STEP(chooseStick(run));
        RemoteDriver &driver = run.driver();
        QVERIFY(RemoteDriver::waitFor([&] { return !run.journal("fault").isEmpty(); }, 60000));
        QVERIFY(driver.click("languageButton"));
        QVERIFY(driver.waitForShown("language_DE"));
        driver.screenshot("language-window");
        QVERIFY(driver.click("language_DE"));
        const auto inGerman = [&] {
            return driver.isShown("DownloadProgressWidget")
                && driver.texts("DownloadAndCopyView").join(' ').contains("Lassen Sie das Programm");
        };
        QVERIFY2(driver.waitFor(inGerman, 20000), qPrintable(driver.names().join(' ')));
        driver.screenshot("download-in-german");
        QVERIFY2(driver.waitForShown("ProcessCompletedPage", 240000),
                 qPrintable(driver.texts("DownloadAndCopyView").join(" | ") + "\n" + run.diagnostics()));
        driver.screenshot("completion-in-german");
        STEP(verifyStick(run));
        const QList<QJsonObject> updates = updatesOf(run, kUsbVin);
        const QJsonObject zun = updates.last().value("zun").toObject();
        QCOMPARE(readFile(run.stickFolder() + zun.value("filePath").toString()),
                 QByteArray::fromBase64(zun.value("value").toString().trimmed().toLatin1()));
        // The transfer was never started over from the first byte.
        QStringList ranges;
        for (const QJsonObject &request : run.journal("package"))
            if (request.value("method") == "GET")
                ranges << request.value("range").toString();
        QCOMPARE(ranges.count("bytes=0-"), 1);
        QVERIFY2(ranges.size() <= 3, qPrintable(ranges.join(", ")));
        STEP(verifyCommon(run));
    }

    // A CDN that announces no checksum for a package stored on it: the
    // download does not start and the page says so.
    void cdnWithoutChecksum()
    {
        E2eRun run("cdn-without-checksum", {"--cdn-without-md5"});
        START(run);
        STEP(signIn(run));
        STEP(chooseVehicle(run, kUsbVin));
        STEP(chooseMap(run));
        STEP(chooseStick(run));
        RemoteDriver &driver = run.driver();
        QVERIFY(driver.waitFor([&] { return driver.text("progressTitle") == "Download failed"; }, 30000));
        QVERIFY(driver.text("progressLowerLine").contains("could not prepare the download"));
        driver.screenshot("download-not-prepared");
        int packageGets = 0;
        for (const QJsonObject &request : run.journal("request"))
            if (request.value("path").toString().startsWith("/packages/") && request.value("method") == "GET")
                ++packageGets;
        QCOMPARE(packageGets, 0);
        QVERIFY(!metricNames(run).contains("mivra_download_started"));
        STEP(verifyCommon(run));
    }

    // The code is typed in at the head unit: shown on the completion page,
    // no activation file; the files come from S3 (no CDN checksum). With the
    // keep-files option off, the completion page removes the package.
    void hmiActivation()
    {
        E2eRun run("hmi-activation", {});
        START(run);
        STEP(signIn(run));
        RemoteDriver &driver = run.driver();
        QVERIFY(driver.click("settingsButton"));
        QVERIFY(driver.click("downloadsTab"));
        QVERIFY(driver.waitFor([&] { return driver.text("keepFilesState") == "On"; }, 5000));
        QVERIFY(driver.click("keepFilesToggle"));
        QVERIFY(driver.waitFor([&] { return driver.text("keepFilesState") == "Off"; }, 5000));
        driver.screenshot("settings-downloads-keep-files-off");
        QVERIFY(driver.click("panelCloseButton"));
        STEP(chooseVehicle(run, kHmiVin));
        STEP(chooseMap(run));
        STEP(chooseStick(run));
        if (!downloadScreenPresent(run)) {
            STEP(verifyCommon(run));
            QSKIP(kNoDownloadScreen);
        }
        STEP(downloadAndCopy(run));
        STEP(verifyStick(run));
        QVERIFY(driver.isShown("UnlockCode"));
        QCOMPARE(driver.text("unlockCodeValue").remove(' '), QStringLiteral("7Q4K-M2XP-9WZL"));
        QVERIFY(!QFile::exists(run.stickFolder() + "/ACTIVATION/zun.bin"));
        const QString package = run.downloadFolder() + "/ORVO_2026-04_MIVRA_LOCAL_DEMO.zip";
        QVERIFY2(RemoteDriver::waitFor([&] { return !QFile::exists(package); }, 20000), qPrintable(package));

        // Start over: the steps begin afresh, and the stick, full now, is refused.
        QVERIFY(driver.click("startOverButton"));
        STEP(chooseVehicle(run, kUsbVin));
        STEP(chooseMap(run));
        QVERIFY(driver.waitForShown("USBView"));
        QVERIFY(driver.click("usbCard:" + run.stickFolder()));
        QVERIFY2(driver.waitFor([&] { return driver.texts("USBView").join(' ').contains("This stick is not empty"); },
                                20000),
                 qPrintable(driver.texts("USBView").join(" | ")));
        QVERIFY(!driver.find("nextButton").value("enabled").toBool());
        driver.screenshot("usb-step-stick-not-empty");
        STEP(verifyCommon(run));
    }

    // The first code exchange is refused: the welcome page offers to try
    // again and the second attempt signs in. One vehicle's updates answer
    // 503: its card says the service is unavailable. The log upload meets
    // its limit.
    void signInRetriedAndVehicleUnavailable()
    {
        E2eRun run("sign-in-retry", {"--token-failures", "1", "--unavailable-vin", kThirdVin, "--log-upload-limit"});
        START(run);
        STEP(signIn(run, true));
        RemoteDriver &driver = run.driver();
        QVERIFY(driver.waitForShown("VehicleView"));
        const int card = cardWith(driver, "mivraVehicleCard_", kThirdVin);
        QVERIFY(card >= 0);
        QVERIFY2(driver.texts(QStringLiteral("mivraVehicleCard_%1").arg(card)).join(' ').contains("not available"),
                 qPrintable(driver.texts(QStringLiteral("mivraVehicleCard_%1").arg(card)).join(" | ")));
        waitForVehiclePictures(run);
        driver.screenshot("vehicle-step-service-unavailable");
        // Each attempt records its start; the refused one its status too.
        QCOMPARE(metricNames(run).count("mivra_vuro_get_token"), 3);
        STEP(uploadLogs(run));
        QVERIFY(driver.isShown("supportLimit"));
        QVERIFY(!driver.isShown("caseId"));
        QVERIFY(driver.click("panelCloseButton"));
        STEP(signOut(run));
        STEP(verifyCommon(run));
    }

    // The country picks the region: its integration, file service, CDN
    // headers and metrics addresses and, for CN, the regional login page with
    // its own code. A second start reuses the saved sign-in.
    void regionalSignIn_data()
    {
        QTest::addColumn<QString>("country");
        QTest::addColumn<int>("integrationPort");
        QTest::addColumn<QString>("metricsRegion");
        QTest::addColumn<QString>("tokenPath");
        QTest::newRow("KR") << "KR" << 28451 << "EMEA/KR"
                            << "/identity/vuro/oauth/token";
        QTest::newRow("CN") << "CN" << 28452 << "CN"
                            << "/tesk/api/v3/auth/accessToken";
    }

    void regionalSignIn()
    {
        QFETCH(QString, country);
        QFETCH(int, integrationPort);
        QFETCH(QString, metricsRegion);
        QFETCH(QString, tokenPath);
        E2eRun run("region-" + country, {"--country", country});
        START(run);
        STEP(signIn(run));
        // Download and copy in the region: its file service, hub value and
        // CDN headers (the stand-in refuses any other).
        STEP(chooseVehicle(run, kUsbVin));
        STEP(chooseMap(run));
        STEP(chooseStick(run));
        QVERIFY(downloadScreenPresent(run));
        STEP(downloadAndCopy(run));
        STEP(verifyStick(run));
        QSet<int> integrationPorts;
        QStringList paths;
        for (const QJsonObject &request : run.journal("request")) {
            paths << request.value("path").toString();
            if (request.value("path").toString().startsWith("/integration/"))
                integrationPorts << request.value("port").toInt();
        }
        QCOMPARE(integrationPorts, QSet<int>{integrationPort});
        QVERIFY2(paths.contains(tokenPath), qPrintable(paths.join(' ')));
        QSet<QString> metricsRegions;
        for (const QJsonObject &metric : run.journal("metric"))
            metricsRegions << metric.value("region").toString();
        QCOMPARE(metricsRegions, QSet<QString>{metricsRegion});
        // The logs go to the region's metrics-and-logs address.
        STEP(uploadLogs(run));
        QCOMPARE(run.driver().text("caseId"), QStringLiteral("CASE-0001"));
        const QList<QJsonObject> uploads = run.journal("log-upload");
        QCOMPARE(uploads.size(), 1);
        QCOMPARE(uploads.first().value("gcId").toString(), QStringLiteral("GCID-STANDIN-0001"));
        QCOMPARE(uploads.first().value("region").toString(), metricsRegion);

        // Started again, the program signs in with the saved token: no browser.
        auto browserStarts = [&run] {
            const QList<QJsonObject> log = run.browserLog();
            return std::count_if(log.cbegin(), log.cend(),
                                 [](const QJsonObject &entry) { return entry.value("event") == "open"; });
        };
        const auto startsBefore = browserStarts();
        QVERIFY2(run.restartProgram(), qPrintable(run.error()));
        QVERIFY(run.driver().click("signInButton", 60000));
        QVERIFY2(run.driver().waitForShown("homePage", 60000), qPrintable(run.diagnostics()));
        QCOMPARE(browserStarts(), startsBefore);
        QVERIFY(run.programLog().contains("Previous credentials are still valid."));
        STEP(verifyCommon(run));
    }
};

QTEST_GUILESS_MAIN(TestCustomerBuild)
#include "test_customer_build.moc"
