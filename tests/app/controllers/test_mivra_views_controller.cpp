/*
 * Drives a MivraViewsController directly, without a window, and compares its public selection
 * fields, its phase and its changed signal with expected outcomes. Each row of the cascade table
 * starts from the same fully chosen state, so its expected selection reads as a difference from
 * vehicle 0, update 0 and the stick at /media/a. The other tests run longer sequences in which a
 * check depends on the calls before it. A new controller is built for each row and test, so
 * nothing carries over.
 */
#include "controllers/mivra_views_controller.h"

#include <QSignalSpy>
#include <QtTest>

#include <functional>

namespace {

// Only the VIN varies. The controller is given the index separately, so callers keep the two in
// step by hand, as in 1 and V1.
Vehicle vehicle(const QString &vin)
{
    return Vehicle::fromJson(QJsonObject{{"vin", vin}, {"brand", "ORVO"}, {"modelName", "X1"}, {"imageUrl", ""}});
}

// The file name follows from the name, so M0 gives M0.zip. Nothing is downloaded here, so length
// and checksum need not fit any content.
FullUpdate update(const QString &name)
{
    return FullUpdate::fromJson(QJsonObject{{"name", name},
                                            {"fileName", name + ".zip"},
                                            {"url", "https://cdn/" + name},
                                            {"contentLength", 10},
                                            {"checksum", "00"},
                                            {"newer", false}});
}

StorageDevice stick(const QString &mount)
{
    // The stick has no label; the mount path tells one from another, and selectedUsbPath is
    // compared with that path.
    return StorageDevice(std::nullopt, mount, "FAT32", 1000, 1000, USBStatus::none, true, "usb");
}

// Every choice made: vehicle 0, update 0, the stick at /media/a.
void chooseAll(MivraViewsController &views)
{
    // The order matters: choosing another vehicle clears update and stick, and choosing another
    // update clears the stick, so the widest choice has to come first.
    views.toggleVehicleSelection(0, vehicle("V0"));
    views.toggleMapSelection(0, update("M0"));
    views.toggleUsbSelection(stick("/media/a"));
}

// The three choices as one value, so that a single comparison covers them. -1 means no vehicle or
// no update, an empty path means no stick.
struct Selection
{
    qint64 vehicle;
    qint64 map;
    QString usb;
    bool operator==(const Selection &) const = default;
};

Selection selection(const MivraViewsController &views)
{
    return {views.selectedVehicleIndex, views.selectedMapIndex, views.selectedUsbPath};
}

using Step = std::function<void(MivraViewsController &)>;

} // namespace

// Test table columns store their values in QVariant, which needs both types declared, and the
// macro has to stand at global scope.
Q_DECLARE_METATYPE(Step)
Q_DECLARE_METATYPE(Selection)

namespace QTest {
// QCOMPARE uses this to print both sides of a failed comparison. It frees the result with
// delete[], hence the copy made by qstrdup.
template <>
char *toString(const Selection &s)
{
    return qstrdup(QStringLiteral("vehicle %1, map %2, usb \"%3\"").arg(s.vehicle).arg(s.map).arg(s.usb).toUtf8());
}
} // namespace QTest

class TestMivraViewsController : public QObject
{
    Q_OBJECT

private slots:
    // What each operation leaves selected after everything was chosen, and
    // whether it notified at all.
    void cascade_data()
    {
        QTest::addColumn<Step>("operation");
        QTest::addColumn<Selection>("expected");
        QTest::addColumn<bool>("notifies");

        // Index 0 is already selected, so the same call that chose the vehicle now drops it, and
        // the choices that depend on it go too.
        QTest::newRow("toggling the vehicle again clears everything")
            << Step([](auto &v) { v.toggleVehicleSelection(0, vehicle("V0")); }) << Selection{-1, -1, {}} << true;
        QTest::newRow("another vehicle clears update and stick")
            << Step([](auto &v) { v.toggleVehicleSelection(1, vehicle("V1")); }) << Selection{1, -1, {}} << true;
        QTest::newRow("another update clears the stick")
            << Step([](auto &v) { v.toggleMapSelection(1, update("M1")); }) << Selection{0, 1, {}} << true;
        QTest::newRow("another stick clears nothing")
            << Step([](auto &v) { v.toggleUsbSelection(stick("/media/b")); }) << Selection{0, 0, "/media/b"} << true;
        QTest::newRow("toggling the stick again clears only the stick")
            << Step([](auto &v) { v.toggleUsbSelection(stick("/media/a")); }) << Selection{0, 0, {}} << true;
        QTest::newRow("default vehicle on the chosen one keeps later choices")
            << Step([](auto &v) { v.setDefaultSelectedVehicle(true, false, true, vehicle("V0")); })
            << Selection{0, 0, "/media/a"} << true;
        // Only the second flag differs from the row above. The selection stays the same in both
        // rows, and the signal is still expected.
        QTest::newRow("default vehicle that does not apply still notifies")
            << Step([](auto &v) { v.setDefaultSelectedVehicle(true, true, true, vehicle("V0")); })
            << Selection{0, 0, "/media/a"} << true;
        QTest::newRow("default map on the chosen one keeps the stick")
            << Step([](auto &v) { v.setDefaultSelectedMap(update("M0"), true); }) << Selection{0, 0, "/media/a"}
            << true;
        QTest::newRow("default map not eligible changes nothing, tells nobody")
            << Step([](auto &v) { v.setDefaultSelectedMap(update("M9"), false); }) << Selection{0, 0, "/media/a"}
            << false;
        // /media/c differs from the chosen path, so a default applied by mistake would show up in
        // the selection and not just in the signal.
        QTest::newRow("default stick when not all good changes nothing, tells nobody")
            << Step([](auto &v) { v.setDefaultSelectedUSB(true, false, stick("/media/c")); })
            << Selection{0, 0, "/media/a"} << false;
        QTest::newRow("default stick with one good stick")
            << Step([](auto &v) { v.setDefaultSelectedUSB(true, true, stick("/media/c")); })
            << Selection{0, 0, "/media/c"} << true;
        QTest::newRow("reset of all selections")
            << Step([](auto &v) { v.resetSelections(); }) << Selection{-1, -1, {}} << true;
        QTest::newRow("restart keeps the selections")
            << Step([](auto &v) { v.restartProcess(); }) << Selection{0, 0, "/media/a"} << true;
    }

    void cascade()
    {
        QFETCH(Step, operation);
        QFETCH(Selection, expected);
        QFETCH(bool, notifies);
        MivraViewsController views;
        chooseAll(views);
        // Attached after chooseAll, so the signals of the setup are not counted.
        QSignalSpy changed(&views, &MivraViewsController::changed);
        operation(views);
        QCOMPARE(selection(views), expected);
        // Only whether a signal came is compared, not how many: an operation that notifies twice
        // passes as well.
        QCOMPARE(!changed.isEmpty(), notifies);
    }

    void previousValuesTrackTheLastChange()
    {
        MivraViewsController views;
        chooseAll(views);
        views.toggleVehicleSelection(2, vehicle("V2"));
        // chooseAll left index 0 selected, so moving on to 2 makes 0 the previous one.
        QCOMPARE(views.previousVehicleIndex, 0);
        QCOMPARE(views.previousMapIndex, -1); // the reset clears the previous value too
        // The first call selects the stick, the second deselects it, and the path must survive as
        // the previous one.
        views.toggleUsbSelection(stick("/media/x"));
        views.toggleUsbSelection(stick("/media/x"));
        QCOMPARE(views.previousUsbPath, QStringLiteral("/media/x"));
        // The stick toggled off stays the last one toggled.
        QVERIFY(views.selectedUsbDevice);
        QCOMPARE(views.selectedUsbDevice->mountingPoint(), QStringLiteral("/media/x"));
    }

    // One continuous run through the phases: the flags checked at each point are the sum of the
    // calls so far, so the calls cannot be reordered.
    void processFlags()
    {
        MivraViewsController views;
        chooseAll(views);
        views.startFileValidation();
        QCOMPARE(views.phase(), WorkflowPhase::verifying);
        QVERIFY(!views.downloadFinished());
        views.finishDownload();
        QVERIFY(views.downloadFinished() && !views.copyFinished());
        views.zipFileCopyError();
        QCOMPARE(views.phase(), WorkflowPhase::copyError);
        QVERIFY(views.downloadFinished()); // the package stays
        // After a failed copy the phase returns to downloaded, so the copy can be tried again
        // without a new download.
        views.restartCopy();
        QCOMPARE(views.phase(), WorkflowPhase::downloaded);
        views.finishCopy();
        views.resetSelections();
        QVERIFY(views.downloadFinished() && views.copyFinished()); // selections only
        QCOMPARE(views.phase(), WorkflowPhase::copied);
        // Unlike resetSelections, this clears both finished flags; the cascade table checks that
        // it leaves the selections alone.
        views.restartProcess();
        QVERIFY(!views.downloadFinished() && !views.copyFinished());
        QCOMPARE(views.phase(), WorkflowPhase::downloading);
    }

    void listenersInOrder()
    {
        MivraViewsController views;
        QStringList calls;
        connect(&views, &MivraViewsController::changed, this, [&] { calls << "first"; });
        connect(&views, &MivraViewsController::changed, this, [&] { calls << "second"; });
        // Qt calls direct connections in the order they were made. The exact list also proves that
        // finishCopy notifies once: a second signal would add two more entries.
        views.finishCopy();
        QCOMPARE(calls, (QStringList{"first", "second"}));
    }
};

// Runs with a core application only, so the test needs no display.
QTEST_GUILESS_MAIN(TestMivraViewsController)
#include "test_mivra_views_controller.moc"
