/*
 * Tests how Translations finds a text and picks a language, first with two small catalogues
 * written on the spot, then with the shipped ones. A text comes from the current language, then
 * from English, and as a last resort the key itself is returned. A saved choice beats the system
 * locale, and a locale that isn't offered ends in English. The shipped English catalogue must have
 * a text for each key in the key list.
 */
#include "utils/translations.h"

#include <QCoreApplication>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

void write(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

} // namespace

class TestTranslations : public QObject
{
    Q_OBJECT

private slots:
    void fallbackArgumentsAndChoice()
    {
        QTemporaryDir dir;
        write(dir.filePath("en.yaml"), "greeting: \"Hello {name}, welcome to {brand}\"\nonlyEnglish: \"Only here\"\n");
        write(dir.filePath("de.yaml"), "greeting: \"Hallo {name}, willkommen bei {brand}\"\n");
        const QString choice = dir.filePath("language");

        Translations translations(dir.path(), choice);
        translations.loadInitial(QLocale(QLocale::German, QLocale::Austria)); // nothing saved: the system decides
        QCOMPARE(translations.language(), QStringLiteral("de"));
        QCOMPARE(translations.text("greeting", {{"name", "Ana"}, {"brand", "ORVO"}}),
                 QStringLiteral("Hallo Ana, willkommen bei ORVO"));
        QCOMPARE(translations.text("onlyEnglish"), QStringLiteral("Only here")); // missing key: English
        QCOMPARE(translations.text("nowhere"), QStringLiteral("nowhere"));

        QSignalSpy changed(&translations, &Translations::languageChanged);
        // The code is given in capitals, yet the next instance reads the choice back as "en", so
        // case must not matter here.
        translations.setLanguage("EN");
        QCOMPARE(changed.count(), 1);
        QCOMPARE(translations.text("greeting", {{"name", "Ana"}, {"brand", "ORVO"}}),
                 QStringLiteral("Hello Ana, welcome to ORVO"));

        // A second instance on the same choice file stands for the next program start. setLanguage
        // must have stored the choice by now, or the German locale would win.
        Translations nextStart(dir.path(), choice);
        nextStart.loadInitial(QLocale(QLocale::German)); // the kept choice wins
        QCOMPARE(nextStart.language(), QStringLiteral("en"));

        Translations unsupported(dir.path(), dir.filePath("none"));
        unsupported.loadInitial(QLocale(QLocale::Welsh));
        QCOMPARE(unsupported.language(), QStringLiteral("en"));
    }

    void systemLocaleChoosesTheLanguage_data()
    {
        QTest::addColumn<QLocale>("system");
        QTest::addColumn<QString>("language");
        QTest::newRow("German in Austria") << QLocale(QLocale::German, QLocale::Austria) << "de";
        // Qt's codes for these two locales are nb and nn, so neither gives "no" by using its
        // language code as it is; both need a mapping to one Norwegian catalogue.
        QTest::newRow("Norwegian Bokmål") << QLocale(QLocale::NorwegianBokmal, QLocale::Norway) << "no";
        QTest::newRow("Norwegian Nynorsk") << QLocale(QLocale::NorwegianNynorsk, QLocale::Norway) << "no";
        QTest::newRow("Chinese in Taiwan") << QLocale(QLocale::Chinese, QLocale::Taiwan) << "zh";
        QTest::newRow("not offered") << QLocale(QLocale::Welsh) << "en";
    }

    void systemLocaleChoosesTheLanguage()
    {
        QFETCH(QLocale, system);
        QFETCH(QString, language);
        Translations translations(QCoreApplication::applicationDirPath() + "/assets/translations/yaml", QString());
        translations.loadInitial(system);
        QCOMPARE(translations.language(), language);
    }

    void supportedLanguages()
    {
        const auto &languages = Translations::supportedLanguages();
        QCOMPARE(languages.size(), 25);
        QCOMPARE(languages.first(), qMakePair(QStringLiteral("EN"), QStringLiteral("English")));
        QCOMPARE(languages.last(), qMakePair(QStringLiteral("ZH"), QStringLiteral("中文")));
    }

    void englishCarriesEveryKey()
    {
        Translations translations(QCoreApplication::applicationDirPath() + "/assets/translations/yaml", QString());
        translations.loadInitial(QLocale(QLocale::English));
        QFile keys(QStringLiteral(MIVRA_TRANSLATION_KEYS));
        QVERIFY(keys.open(QIODevice::ReadOnly));
        int count = 0;
        for (const QByteArray &line : keys.readAll().split('\n')) {
            const QString key = QString::fromUtf8(line.trimmed());
            if (key.isEmpty())
                continue;
            ++count;
            const QString text = translations.text(key);
            // text() returns the key when no catalogue has it, so equality means a missing English
            // text. A text identical to its key would fail here too.
            QVERIFY2(text != key, qPrintable(key));
            QVERIFY2(!text.contains("{") || text.contains("}"), qPrintable(key));
        }
        // Pins the size of the key list: a key added or removed must change this number too. It
        // also stops an empty list from passing the loop unchecked.
        QCOMPARE(count, 228);
        QCOMPARE(translations.text("appBarTitle", {{"brand", "Halvik Moren"}}),
                 QStringLiteral("Halvik Moren Download Manager"));
    }
};

QTEST_GUILESS_MAIN(TestTranslations)
#include "test_translations.moc"
