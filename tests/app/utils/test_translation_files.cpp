/*
 * Checks the translation files that lie beside the test program. Every supported language is
 * compared with English key by key, in both directions, and some languages are also searched for
 * typographic faults. The checks collect their findings in a list and fail once at the end, so a
 * single run shows everything that has to be corrected in a language.
 */
#include "utils/translations.h"

#include <yaml-cpp/yaml.h>

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <QtTest>

namespace {

using Texts = QMap<QString, QString>;

// Expects a flat map of texts. yaml-cpp throws if the file is missing or malformed, or if a value
// is a nested structure, so such a file fails the test instead of giving an empty map.
Texts load(const QString &code)
{
    const QString path = QCoreApplication::applicationDirPath() + "/assets/translations/yaml/" + code + ".yaml";
    Texts texts;
    const YAML::Node root = YAML::LoadFile(path.toStdString());
    for (const auto &entry : root)
        texts.insert(QString::fromStdString(entry.first.as<std::string>()),
                     QString::fromStdString(entry.second.as<std::string>()));
    return texts;
}

// Returns a set, so a translation may reorder or repeat arguments: "{count} of {total}" and
// "{total}: {count}" are equal.
QSet<QString> arguments(const QString &text)
{
    static const QRegularExpression argument(QStringLiteral("\\{(\\w+)\\}"));
    QSet<QString> names;
    for (auto it = argument.globalMatch(text); it.hasNext();)
        names.insert(it.next().captured(1));
    return names;
}

// "<b>" and "</b>" alternate, starting with an opening tag and ending closed.
bool balanced(const QString &text)
{
    static const QRegularExpression tag(QStringLiteral("</?b>"));
    bool open = false;
    for (auto it = tag.globalMatch(text); it.hasNext();) {
        const bool opening = !it.next().captured().startsWith(QLatin1String("</"));
        // Catches a second "<b>" inside an open one as well as a "</b>" with nothing to close; a
        // tag left open shows in the final result.
        if (opening == open)
            return false;
        open = opening;
    }
    return !open;
}

// What is left of a text once arguments, mark-up, numbers, units, codes and
// punctuation are gone: words a translator should have translated.
QString words(const QString &text)
{
    // "MB/s" stands before "MB", otherwise the "s" would be left over as a word. "USB: {count} GB"
    // leaves nothing, so it may be the same in each language.
    static const QRegularExpression noise(QStringLiteral(
        "\\{\\w+\\}|</?b>|\\b(USB|GB|MB/s|MB|FAT32|exFAT|NTFS|VIN|ID|FAQ|Download Manager)\\b|[\\d\\W_]+"));
    return QString(text).replace(noise, QString());
}

// The same word in the language as in English, on purpose.
const QSet<QString> sameAsEnglish{"pl/usbMessageFormats",     "ro/usbMessageFormats",   "hr/usbMessageFormats",
                                  "sl/usbMessageFormats",     "de/accessibilityRegion", "pl/accessibilityRegion",
                                  "sv/accessibilityRegion",   "it/stepperDownload",     "de/settingsDownloadsTitle",
                                  "de/helpFaqsTitleDownloads"};

} // namespace

class TestTranslationFiles : public QObject
{
    Q_OBJECT

private slots:
    void everyLanguage_data()
    {
        QTest::addColumn<QString>("code");
        // English is the reference and is left out. The list has its codes in capitals, while the
        // files are named in lower case.
        for (const auto &[code, name] : Translations::supportedLanguages())
            if (code != QLatin1String("EN"))
                QTest::newRow(qPrintable(code)) << code.toLower();
    }

    void everyLanguage()
    {
        QFETCH(QString, code);
        const Texts english = load("en");
        const Texts texts = load(code);
        QStringList problems;
        for (auto it = english.cbegin(); it != english.cend(); ++it) {
            const QString &key = it.key();
            if (!texts.contains(key)) {
                problems << key + ": missing";
                continue;
            }
            const QString &text = texts.value(key);
            // Where English is empty, the key has to exist but its text is not examined.
            if (it.value().isEmpty())
                continue;
            if (text.trimmed().isEmpty())
                problems << key + ": empty";
            if (arguments(text) != arguments(it.value()))
                problems << key + ": arguments differ";
            if (!balanced(text))
                problems << key + ": unbalanced mark-up";
            // A text identical to English is a fault only if real words remain in it and the pair
            // of language and key is not among the exceptions.
            if (text == it.value() && !words(text).isEmpty() && !sameAsEnglish.contains(code + "/" + key))
                problems << key + ": still English";
        }
        // The other direction: finds keys that English does not have, such as misspelt ones.
        for (auto it = texts.cbegin(); it != texts.cend(); ++it)
            if (!english.contains(it.key()))
                problems << it.key() + ": not an English key";
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join("\n")));
    }

    // What a language's typography keeps in every text: nothing may match the fault.
    void typography_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("fault");
        // Only ordinary blanks and tabs are matched, so a no-break space in the same place passes.
        QTest::newRow("French: no-break space before : ; ? ! and inside quotes")
            << "fr" << QStringLiteral("[ \\t][:;?!»]|«[ \\t]");
        QTest::newRow("French: typographic apostrophe") << "fr" << QStringLiteral("'");
        QTest::newRow("Italian: typographic apostrophe") << "it" << QStringLiteral("'");
        // Matches "{brand} Software" but neither "{brand}-Software" nor "{brand}
        // Download-Manager".
        QTest::newRow("German: compounds with the brand hyphenated")
            << "de" << QStringLiteral("\\{brand\\} (?!Download-Manager)\\p{Lu}");
        QTest::newRow("Thai: no question mark after the question word") << "th" << QStringLiteral("หรือไม่\\s*\\?");
    }

    void typography()
    {
        QFETCH(QString, code);
        QFETCH(QString, fault);
        const QRegularExpression pattern(fault);
        // An invalid pattern matches nothing, so without this check a mistake in the table would
        // let each text pass.
        QVERIFY2(pattern.isValid(), qPrintable(pattern.errorString()));
        const Texts texts = load(code);
        QStringList problems;
        for (auto it = texts.cbegin(); it != texts.cend(); ++it)
            if (pattern.match(it.value()).hasMatch())
                problems << it.key() + ": " + it.value();
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join("\n")));
    }
};

QTEST_GUILESS_MAIN(TestTranslationFiles)
#include "test_translation_files.moc"
