#include "coro_test.h"
#include "exceptions/app_exception.h"
#include "log_collector.h"
#include "utils/async.h"

#include <QCoro/QCoroTimer>
#include <QTimer>
#include <QtTest>

#include <stdexcept>

// The helpers of utils/async.h.

namespace {

struct Shared : std::enable_shared_from_this<Shared>
{};

// Resumes on the next turn of the event loop.
QCoro::Task<> nextTurn()
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(0);
    co_await timer; // a timer is awaited in place
}

enum class Outcome { returns, throwsAppException, throwsAtOnce, throwsNonStandard, returnsValue, valueThrows };

QCoro::Task<> work(Outcome outcome)
{
    if (outcome == Outcome::throwsAtOnce)
        throw std::runtime_error("broke at once");
    auto waiting = nextTurn();
    co_await std::move(waiting);
    if (outcome == Outcome::throwsAppException)
        throw AppException(QStringLiteral("broke later"));
    if (outcome == Outcome::throwsNonStandard)
        throw 42;
}

QCoro::Task<int> valueWork(Outcome outcome)
{
    auto waiting = nextTurn();
    co_await std::move(waiting);
    if (outcome == Outcome::valueThrows)
        throw AppException(QStringLiteral("no value"));
    co_return 7;
}

} // namespace

Q_DECLARE_METATYPE(Outcome)

class TestAsync : public QObject
{
    Q_OBJECT

private slots:
    void guardWatchesWithoutOwning()
    {
        auto first = std::make_unique<QObject>();
        auto second = std::make_unique<QObject>();
        auto shared = std::make_shared<Shared>();
        const auto both = Async::guard(first.get(), second.get());
        const auto sharedOnly = Async::guard(shared.get());
        const auto mixed = Async::guard(first.get(), shared.get());
        QVERIFY(both && sharedOnly && mixed);
        QCOMPARE(shared.use_count(), 1); // watched, not kept

        second.reset();
        QVERIFY(!both);
        QVERIFY(mixed);
        shared.reset();
        QVERIFY(!sharedOnly);
        QVERIFY(!mixed);
        QVERIFY(!Async::guard(static_cast<QObject *>(nullptr)));
        QVERIFY(!Async::guard(static_cast<Shared *>(nullptr)));
    }

    void launchLogsWhatEscapes_data()
    {
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<QString>("line"); // empty: nothing logged
        QTest::addColumn<QString>("error");
        QTest::newRow("ends normally") << Outcome::returns << QString() << QString();
        QTest::newRow("throws after a wait")
            << Outcome::throwsAppException << "SEVERE Main - Uncaught error in the work."
            << "broke later";
        QTest::newRow("throws before its first wait")
            << Outcome::throwsAtOnce << "SEVERE Main - Uncaught error in the work."
            << "broke at once";
        QTest::newRow("throws what is no exception class")
            << Outcome::throwsNonStandard << "SEVERE Main - Uncaught error in the work." << QString();
        QTest::newRow("a value nobody reads") << Outcome::returnsValue << QString() << QString();
        QTest::newRow("a value that never comes") << Outcome::valueThrows << "SEVERE Main - Uncaught error in the work."
                                                  << "no value";
    }

    void launchLogsWhatEscapes()
    {
        QFETCH(Outcome, outcome);
        QFETCH(QString, line);
        QFETCH(QString, error);
        LogCollector logs;
        if (outcome == Outcome::returnsValue || outcome == Outcome::valueThrows)
            Async::launch(valueWork(outcome), QStringLiteral("the work"));
        else
            Async::launch(work(outcome), QStringLiteral("the work"));
        for (int i = 0; i < 3; ++i) {
            auto waiting = nextTurn();
            await(std::move(waiting));
        }
        if (line.isEmpty()) {
            QCOMPARE(logs.lines(), QStringList());
            return;
        }
        QCOMPARE(logs.lines(), QStringList{line});
        QCOMPARE(logs.records().constFirst().error.has_value(), true);
        if (!error.isEmpty())
            QCOMPARE(logs.records().constFirst().error->message, error);
    }
};

QTEST_MAIN(TestAsync)
#include "test_async.moc"
