/*
 * Checks how CarImageWidget loads, shares and falls back on vehicle pictures, against a local
 * TestBackend that gives scripted answers and counts requests. Widgets in a test share the updates
 * and the vehicle image object of one ScreenContext, so a picture fetched for one view can serve
 * the others. Loading is asynchronous: each test calls setVehicle, waits until the widgets have
 * settled, and only then looks at placeholder, pixmap and hit count.
 */
#include "log_collector.h"
#include "screen_context.h"
#include "screen_driver.h"
#include "test_backend.h"
#include "test_files.h"
#include "controls/car_image_widget.h"

#include <QtTest>

using namespace ScreenDriver;

namespace {

// The same bytes serve as the server's answer and as the expected content of the store.
QByteArray picture()
{
    return readFile(LocalPackageServer::vehicleImagesFolder() + "/orvo_3_touring.png");
}

// Settled means only that no widget is loading, whether it got a picture or failed, so callers
// check showsPlaceholder afterwards.
bool settled(const QList<CarImageWidget *> &widgets)
{
    return std::none_of(widgets.cbegin(), widgets.cend(), [](auto *w) { return w->isLoading(); });
}

} // namespace

class TestCarImageWidget : public QObject
{
    Q_OBJECT

private slots:
    // Each picture crosses the network once per run, however many views show it.
    void fetchedOncePerRun()
    {
        TestBackend backend;
        // The 300 ms delay keeps the first request unfinished while the second view asks, and
        // leaves time to see the placeholder.
        backend.answer("GET", "/car.png", {{200, picture(), "image/png", {}, std::chrono::milliseconds(300)}});
        ScreenContext screens;
        const QString url = backend.url("/car.png").toString();
        CarImageWidget card(screens.updates, &screens.vehicleImages, *screens.theme, 134);
        CarImageWidget history(screens.updates, &screens.vehicleImages, *screens.theme, 80);
        card.setVehicle("V1", url, "ORVO Estate");
        history.setVehicle("V1", url, "ORVO Estate");
        // The placeholder while the picture is on its way.
        QVERIFY(card.isLoading() && card.showsPlaceholder());
        QVERIFY(waitFor([&] { return settled({&card, &history}); }));
        QVERIFY(!card.showsPlaceholder() && !history.showsPlaceholder());
        // The store holds the bytes as received, not a scaled pixmap, which lets views of 134, 80
        // and 220 share one download.
        QCOMPARE(screens.updates.vehicleImages.value("V1"), picture());
        QCOMPARE(card.pixmap().width(), 134);

        // This view is created after the picture has arrived; the hit count staying at 1 shows it
        // was served from the store.
        CarImageWidget summary(screens.updates, &screens.vehicleImages, *screens.theme, 220);
        summary.setVehicle("V1", url, "ORVO Estate");
        QVERIFY(waitFor([&] { return settled({&summary}); }));
        QVERIFY(!summary.showsPlaceholder());
        QCOMPARE(backend.hits("/car.png"), 1);
    }

    void placeholder_data()
    {
        QTest::addColumn<int>("status"); // 0: empty address
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("warnings"); // "Error retrieving vehicle image."
        QTest::addColumn<int>("hits");
        QTest::newRow("empty address") << 0 << QByteArray() << 0 << 0;
        QTest::newRow("not found") << 404 << QByteArray() << 1 << 1;
        // Four hits are the first request and three repeats, yet only the final failure is logged.
        QTest::newRow("server error") << 500 << QByteArray() << 1 << 4; // retried by the client
        // The request itself succeeds, so no retrieval warning is logged; the bytes just cannot be
        // decoded and the placeholder stays.
        QTest::newRow("broken picture") << 200 << QByteArray("not a picture") << 0 << 1;
    }

    void placeholder()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, warnings);
        QFETCH(int, hits);
        TestBackend backend;
        // For the empty address the server would still answer 200, so zero hits means the widget
        // never asked.
        backend.answer("GET", "/car.png", status ? status : 200, body, "image/png");
        ScreenContext screens;
        LogCollector logs;
        CarImageWidget widget(screens.updates, &screens.vehicleImages, *screens.theme, 134);
        widget.setVehicle("V1", status ? backend.url("/car.png").toString() : QString(), "ORVO Estate");
        // The longer limit leaves room for the repeated requests of the server error row.
        QVERIFY(waitFor([&] { return settled({&widget}); }, 20000));
        QVERIFY(widget.showsPlaceholder());
        // The placeholder is a real pixmap, not an empty one.
        QVERIFY(!widget.pixmap().isNull());
        QCOMPARE(logs.count("WARNING CarImageWidget - Error retrieving vehicle image."), warnings);
        QCOMPARE(backend.hits("/car.png"), hits);
        // The same view does not ask again.
        widget.setVehicle("V1", status ? backend.url("/car.png").toString() : QString(), "ORVO Estate");
        // Gives an unwanted second request time to reach the server before the hits are counted
        // again.
        QTest::qWait(50);
        QCOMPARE(backend.hits("/car.png"), hits);
    }

    // A failed picture is not kept: a later view of the vehicle tries again.
    void laterViewTriesAgain()
    {
        TestBackend backend;
        // Answers are used in order: the first request gets 404, the second the picture.
        backend.answer("GET", "/car.png", {{404}, {200, picture(), "image/png"}});
        ScreenContext screens;
        const QString url = backend.url("/car.png").toString();
        CarImageWidget first(screens.updates, &screens.vehicleImages, *screens.theme, 134);
        first.setVehicle("V1", url, "ORVO Estate");
        QVERIFY(waitFor([&] { return settled({&first}); }));
        QVERIFY(first.showsPlaceholder());
        CarImageWidget second(screens.updates, &screens.vehicleImages, *screens.theme, 134);
        second.setVehicle("V1", url, "ORVO Estate");
        QVERIFY(waitFor([&] { return settled({&first, &second}); }));
        QVERIFY(!second.showsPlaceholder());
        // The first view shows the picture too once it is kept.
        first.setVehicle("V1", url, "ORVO Estate");
        QVERIFY(waitFor([&] { return settled({&first}); }));
        QVERIFY(!first.showsPlaceholder());
        // One failed and one successful request; the repeated setVehicle on the first view added
        // none.
        QCOMPARE(backend.hits("/car.png"), 2);
    }
};

QTEST_MAIN(TestCarImageWidget)
#include "test_car_image_widget.moc"
