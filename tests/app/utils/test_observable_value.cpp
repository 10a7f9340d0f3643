/*
 * Checks that listeners run in the order they were added, on real changes only, and that one may
 * leave during a notification.
 */
#include "utils/observable_value.h"

#include <QtTest>

class TestObservableValue : public QObject
{
    Q_OBJECT

private slots:
    void notifiesInOrderOnlyOnChange()
    {
        ObservableValue<int> value(1);
        QStringList calls;
        value.addListener([&](const int &v) { calls << QStringLiteral("a%1").arg(v); });
        value.addListener([&](const int &v) { calls << QStringLiteral("b%1").arg(v); });
        value.setValue(1);
        QVERIFY(calls.isEmpty());
        value.setValue(2);
        QCOMPARE(calls, (QStringList{"a2", "b2"}));
        QCOMPARE(value.value(), 2);
    }

    void listenerMayRemoveItselfWhileNotified()
    {
        ObservableValue<QString> value;
        int first = 0, second = 0;
        // Declared before the lambda, which captures it by reference: the id is known only once
        // addListener() returns.
        ObservableValue<QString>::ListenerId id = 0;
        id = value.addListener([&](const QString &) {
            ++first;
            value.removeListener(id);
        });
        value.addListener([&](const QString &) { ++second; });
        value.setValue(QStringLiteral("x"));
        value.setValue(QStringLiteral("y"));
        QCOMPARE(first, 1);
        // The second listener hears "x" and "y": the removal of the first must not make the
        // running notification skip it.
        QCOMPARE(second, 2);
    }
};

QTEST_GUILESS_MAIN(TestObservableValue)
#include "test_observable_value.moc"
