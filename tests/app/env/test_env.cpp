/*
 * Checks the values built into Env against the plain text they were made from. plainValues() reads
 * that text, accessors() lists the functions that return the built-in values, and the data-driven
 * tests join the two by key name. One test reads the values back, another searches the compiled
 * library's bytes for them, and decode() is tried on its own with hand-made input.
 */
#include "env/env.h"

#include <QFile>
#include <QHash>
#include <QTextStream>
#include <QtTest>

namespace {

QHash<QString, QString> plainValues()
{
    QHash<QString, QString> values;
    QFile file(QStringLiteral(MIVRA_TEST_ENV_FILE));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        qFatal("cannot read the build values file");
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // Only the first '=' splits the line, so a value may hold more of them: "a=b=c" gives key
        // a and value b=c.
        const auto eq = line.indexOf(QLatin1Char('='));
        values.insert(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
    }
    // These two come from compile-time macros and are inserted last, so they replace a file entry
    // of the same name.
    values.insert(QStringLiteral("brand"), QStringLiteral(MIVRA_TEST_BRAND));
    values.insert(QStringLiteral("environment"), QStringLiteral(MIVRA_TEST_ENVIRONMENT));
    return values;
}

using Accessor = const QString &(*)();

const QList<QPair<QString, Accessor>> &accessors()
{
    // The key list macro expands to one name and accessor pair per key, so a key added there gets
    // its test rows without a change here.
    static const QList<QPair<QString, Accessor>> list = {
#define MIVRA_ENV_ACCESSOR(key) {QStringLiteral(#key), &Env::key},
        MIVRA_ENV_KEYS(MIVRA_ENV_ACCESSOR)
#undef MIVRA_ENV_ACCESSOR
    };
    return list;
}

} // namespace

class TestEnv : public QObject
{
    Q_OBJECT

private slots:
    void valuesReadBack_data()
    {
        QTest::addColumn<QString>("key");
        for (const auto &[key, accessor] : accessors())
            QTest::newRow(qPrintable(key)) << key;
    }

    void valuesReadBack()
    {
        QFETCH(QString, key);
        const auto values = plainValues();
        QVERIFY2(values.contains(key), qPrintable(key));
        for (const auto &[name, accessor] : accessors()) {
            if (name != key)
                continue;
            QCOMPARE(accessor(), values.value(key));
            // Decoded once and kept: the same object on every read.
            QCOMPARE(&accessor(), &accessor());
        }
    }

    void decodeHandlesCharactersBeyondLatin1()
    {
        const QString text = QStringLiteral("Zürich 東京 🚗");
        const auto codes = text.toUcs4();
        QList<std::uint32_t> a, b;
        for (auto c : codes) {
            // Each pair XORs back to one code point: for Z, 0x5a, b holds 0x5a5a005d. The car lies
            // above U+FFFF, so it is one entry here but two UTF-16 units in the QString.
            a << 0x5a5a0000u + 7u;
            b << ((0x5a5a0000u + 7u) ^ std::uint32_t(c));
        }
        QCOMPARE(Env::decode(a, b), text);
        QCOMPARE(Env::decode({}, {}), QString());
    }

    // The secrets and addresses must not be readable in the built library,
    // neither as UTF-8 nor as UTF-16 text.
    void valuesAreNotPlainTextInLibrary_data()
    {
        QTest::addColumn<QString>("key");
        // The regional sign-in's callback address is a fixed text of the
        // program that equals the first brand's redirect address.
        const QStringList inProgramText{"brand", "environment", "redirectURI"};
        for (const auto &[key, accessor] : accessors())
            if (!inProgramText.contains(key))
                QTest::newRow(qPrintable(key)) << key;
    }

    void valuesAreNotPlainTextInLibrary()
    {
        QFETCH(QString, key);
        static const QByteArray library = [] {
            QFile file(QStringLiteral(MIVRA_TEST_APP_LIBRARY));
            if (!file.open(QIODevice::ReadOnly))
                qFatal("cannot read the app library");
            return file.readAll();
        }();
        // An empty or tiny file would let the searches below pass without proving anything.
        QVERIFY(library.size() > 100000);
        const QString value = plainValues().value(key);
        // A missing key gives an empty string, which contains() finds in any data, and very short
        // text could match by chance.
        QVERIFY(value.size() >= 3);
        QVERIFY2(!library.contains(value.toUtf8()), qPrintable(key + QStringLiteral(" found as UTF-8")));
        const QByteArray utf16(reinterpret_cast<const char *>(value.utf16()), value.size() * 2);
        QVERIFY2(!library.contains(utf16), qPrintable(key + QStringLiteral(" found as UTF-16")));
    }
};

QTEST_GUILESS_MAIN(TestEnv)
#include "test_env.moc"
