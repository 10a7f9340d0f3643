/*
 * Checks the drawing and layout of cards, the step list and the warning line by rendering real
 * widgets. The badge and scroll bar tests grab a widget into an image and count pixels of an exact
 * theme colour, so they depend on the theme of their ScreenContext. The warning test compares
 * widget positions instead.
 */
#include "components/icon_label.h"
#include "controls/mivra_card.h"
#include "controls/step_list.h"
#include "controls/warning_widget.h"
#include "screen_context.h"

#include <QLabel>
#include <QScrollBar>
#include <QtTest>

class TestCardControls : public QObject
{
    Q_OBJECT

private slots:
    // The check-mark badge of a selected card sits on its corner, inside the widget.
    void selectedBadgeIsDrawnWhole_data()
    {
        QTest::addColumn<QString>("brand");
        QTest::newRow("ORVO") << "ORVO";
        QTest::newRow("YEMO") << "YEMO";
        QTest::newRow("ZIREVAVOZUZ") << "ZIREVAVOZUZ";
    }

    void selectedBadgeIsDrawnWhole()
    {
        QFETCH(QString, brand);
        ScreenContext screens(brand);
        MivraCard card(*screens.theme, new QLabel("label"), new QLabel("body"), {});
        card.resize(400, 80);
        // The second argument marks the card as chosen, which is what brings up the badge.
        card.setState(false, true);
        const QImage image = card.grab().toImage();
        // The comparison is exact, so edge pixels blended with the background by smoothing are not
        // counted.
        const QRgb badge = screens.theme->colors().selectedBorderColor().rgb();
        int badgePixels = 0;
        // Only the top right square of 40 by 40 pixels is searched; in an image 400 wide that is x
        // from 360 to 399.
        for (int y = 0; y < 40; ++y)
            for (int x = image.width() - 40; x < image.width(); ++x)
                if (image.pixel(x, y) == badge) {
                    ++badgePixels;
                    // Badge colour in the top row or the last column means the shape runs into the
                    // border of the image: at width 400, x = 398 passes and x = 399 fails.
                    QVERIFY2(y > 0 && x < image.width() - 1, qPrintable(QString("cut at %1,%2").arg(x).arg(y)));
                }
        // Without a minimum the loop would also pass when no badge is drawn at all.
        QVERIFY(badgePixels > 100);
    }

    // However wide the row, the warning sign stays beside its text.
    // The list's scroll bar draws its handle only while the cards overflow:
    // with nothing to scroll a handle as long as the list would stand beside it.
    void scrollHandleOnlyWhenTheCardsOverflow_data()
    {
        QTest::addColumn<int>("cards");
        QTest::addColumn<bool>("handle");
        // Two cards of 100 take 200 of the list's 400 pixels; ten need at least 1000.
        QTest::newRow("two cards fit") << 2 << false;
        QTest::newRow("ten cards overflow") << 10 << true;
    }

    void scrollHandleOnlyWhenTheCardsOverflow()
    {
        QFETCH(int, cards);
        QFETCH(bool, handle);
        ScreenContext screens;
        StepList list(*screens.theme);
        for (int i = 0; i < cards; ++i) {
            auto *card = new QLabel(QStringLiteral("card %1").arg(i));
            // A fixed height makes overflow depend on the number of cards and not on the font.
            card->setFixedHeight(100);
            list.addCard(card);
        }
        list.resize(600, 400);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QScrollBar *bar = list.verticalScrollBar();
        // The bar itself is visible in both rows; only its handle may differ.
        QVERIFY(bar->isVisible());
        const QImage image = bar->grab().toImage();
        const QRgb handleColour = screens.theme->colors().divider().rgb();
        // Each comparison adds 0 or 1, so this becomes the number of pixels in the handle's
        // colour.
        int handlePixels = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                handlePixels += image.pixel(x, y) == handleColour;
        QCOMPARE(handlePixels > 0, handle);
    }

    void warningSignStaysWithItsText()
    {
        ScreenContext screens;
        WarningWidgetController controller;
        controller.setMessageId("mapMessageErrorNoSpace");
        controller.show();
        QWidget host;
        WarningWidget warning(&controller, WarningLocation::vehicleCard, 3, *screens.theme, &host);
        // No layout manages the warning inside its host, so it is sized by hand, at the host's
        // full width.
        warning.resize(900, warning.sizeHint().height());
        host.resize(900, 100);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        const auto *sign = warning.findChild<IconLabel *>();
        const auto *text = warning.findChild<QLabel *>("warningMessage");
        // Both positions are relative to the parent, so they compare only while sign and text
        // share one. QRect::right() is left + width - 1: a sign at 0 with width 20 ends at 19, and
        // text at 29 still passes.
        QVERIFY(text->x() - sign->geometry().right() <= 10);
    }
};

QTEST_MAIN(TestCardControls)
#include "test_card_controls.moc"
