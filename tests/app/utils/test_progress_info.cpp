/*
 * Checks the figures shown during a transfer: a moving average of the speed, the remaining time
 * derived from it with its text, and the detection of a stalled transfer. No clock is involved,
 * since each call of calculateProgressInfo() counts as one second.
 */
#include "utils/progress_info_util.h"
#include "utils/progress_stall_detector.h"

#include <QtTest>

namespace {

// "key(name=value,…)" stands in for the translated text.
QString fakeTranslate(const QString &key, const QMap<QString, QString> &values)
{
    // QMap iterates in key order, so the arguments come out sorted by name and the expected texts
    // do not depend on the order of insertion.
    QStringList parts;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        parts << it.key() + '=' + it.value();
    return key + '(' + parts.join(',') + ')';
}

} // namespace

class TestProgressInfo : public QObject
{
    Q_OBJECT

private slots:
    void bufferDropsFirstSampleAfterReset()
    {
        CircularBuffer buffer;
        // An empty buffer gives 0 and must not divide by zero.
        QCOMPARE(buffer.getAverage(), 0.0);
        buffer.add(100); // dropped
        QCOMPARE(buffer.getAverage(), 0.0);
        buffer.add(4);
        QCOMPARE(buffer.getAverage(), 4.0);
        buffer.add(6);
        QCOMPARE(buffer.getAverage(), 5.0);
        buffer.reset();
        buffer.add(50); // dropped again
        buffer.add(2);
        QCOMPARE(buffer.getAverage(), 2.0);
    }

    void bufferAveragesLastTen()
    {
        CircularBuffer buffer;
        buffer.add(0);
        for (int i = 1; i <= 11; ++i)
            buffer.add(i); // eleven stored: 1 is overwritten by 11
        // The 0 is dropped as the first sample, and 2 to 11 remain: 65 / 10 = 6.5.
        QCOMPARE(buffer.getAverage(), (2.0 + 3 + 4 + 5 + 6 + 7 + 8 + 9 + 10 + 11) / 10);
    }

    void estimates()
    {
        // 1024 MB job on a 1024 base, 1 % a second: 10.24 MB/s.
        ProgressInfoUtil info(fakeTranslate, FileSizeConverter("windows"));
        const double total = 1024.0 * 1024 * 1024;
        info.calculateProgressInfo(0.10, total); // first: no delta, and the buffer drops it
        QCOMPARE(info.averageSpeed(), 0.0);
        info.calculateProgressInfo(0.11, total);
        QVERIFY(qAbs(info.averageSpeed() - 10.24) < 1e-9);
        // 89 % of 1024 MB is 911.36 MB, which at 10.24 MB/s takes 89 seconds, shown below as 1
        // minute 29.
        QVERIFY(qAbs(info.estimatedSeconds() - 89.0) < 1e-6);
        QCOMPARE(info.formatToLog(),
                 QStringLiteral(
                     "Progress: 11%, estimated time: downloadMessageTimeLeft2(minute=1,second=29), speed: 10.24 MB/s"));

        // Done: the speed buffer empties, the estimate stays.
        info.calculateProgressInfo(1.0, total);
        QCOMPARE(info.averageSpeed(), 0.0);
        QVERIFY(qAbs(info.estimatedSeconds() - 89.0) < 1e-6);

        info.stopEstimates();
        QCOMPARE(info.estimatedSeconds(), 0.0);
        info.reset();
        QCOMPARE(info.lastProgress(), 0.0);
    }

    void timeTexts_data()
    {
        QTest::addColumn<double>("remaining");
        QTest::addColumn<QString>("text");
        // 3725 seconds are 1 hour, 2 minutes and 5 seconds; once there are hours, the seconds are
        // left out.
        QTest::newRow("3725 s") << 3725.0 << "downloadMessageTimeLeft(hour=1,minute=2)";
        QTest::newRow("125 s") << 125.0 << "downloadMessageTimeLeft2(minute=2,second=5)";
        QTest::newRow("0 s") << 0.0 << "downloadMessageTimeLeft(hour=-,minute=-)";
    }

    void timeTexts()
    {
        QFETCH(double, remaining);
        QFETCH(QString, text);
        // 1 MB a second over a job of remaining + 2 MB: after two ticks, `remaining` seconds are left.
        ProgressInfoUtil info(fakeTranslate, FileSizeConverter("macos"));
        // For 0 nothing is calculated, so that row checks the dashes shown before an estimate
        // exists.
        if (remaining > 0) {
            // For 125 the job has 127 MB; two ticks transfer 2 MB, the buffer keeps the second
            // one, and 125 MB remain at 1 MB/s. The factor 1e6 fits the decimal units of "macos".
            const double totalMB = remaining + 2;
            info.calculateProgressInfo(1 / totalMB, totalMB * 1e6);
            info.calculateProgressInfo(2 / totalMB, totalMB * 1e6);
            QVERIFY(qAbs(info.estimatedSeconds() - remaining) < 1e-6);
        }
        QCOMPARE(info.formattedEstimatedTime(), text);
    }

    // Polls of a running transfer (a negative value: a pause in between).
    void stallDetector_data()
    {
        QTest::addColumn<QList<double>>("polls");
        QTest::addColumn<bool>("stalled");
        QTest::newRow("moving") << QList<double>{0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7} << false;
        // The first 0.2 is still a change; the five after it are not.
        QTest::newRow("five polls without a change") << QList<double>{0.1, 0.2, 0.2, 0.2, 0.2, 0.2, 0.2} << true;
        QTest::newRow("four are not enough") << QList<double>{0.2, 0.2, 0.2, 0.2, 0.2} << false;
        QTest::newRow("nothing from the start") << QList<double>{0, 0, 0, 0, 0, 0} << true;
        // The transfer was already stalled before 0.3 arrived, so a new movement must clear the
        // state.
        QTest::newRow("moves again") << QList<double>{0.2, 0.2, 0.2, 0.2, 0.2, 0.2, 0.3} << false;
        // Without the reset, the six equal values would make five polls without a change; with it,
        // each side has only two.
        QTest::newRow("a pause starts the count again") << QList<double>{0.2, 0.2, 0.2, -1, 0.2, 0.2, 0.2} << false;
    }

    void stallDetector()
    {
        QFETCH(QList<double>, polls);
        QFETCH(bool, stalled);
        ProgressStallDetector detector;
        for (double progress : polls) {
            if (progress < 0)
                detector.reset();
            else
                detector.sample(progress);
        }
        QCOMPARE(detector.isStalled(), stalled);
    }
};

QTEST_GUILESS_MAIN(TestProgressInfo)
#include "test_progress_info.moc"
