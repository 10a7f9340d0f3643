/*
 * Looks up the program's texts by key in the current language, falling back to English and then to
 * the key itself. The constructor loads English; loadInitial() picks the starting language, and
 * setLanguage() switches later, saves the choice and emits languageChanged. Both replace _language
 * and _texts together, so texts, number format and quotation marks follow the same language.
 * Callers of instance() get real texts only after setInstance().
 */
#include "utils/translations.h"

#include "utils/atomic_file.h"
#include "utils/logger.h"

#include <QFile>
#include <QSet>

#include <yaml-cpp/yaml.h>

namespace {
// Not owned: whoever calls setInstance() keeps the object alive as long as it is set.
Translations *current = nullptr;
} // namespace

const QList<QPair<QString, QString>> &Translations::supportedLanguages()
{
    static const QList<QPair<QString, QString>> languages{
        {"EN", "English"},     {"BG", "Български"}, {"CS", "Čeština"},  {"DA", "Dansk"},      {"DE", "Deutsch"},
        {"EL", "Ελληνικά"},    {"ES", "Español"},   {"FR", "Français"}, {"HR", "Hrvatski"},   {"HU", "Magyar"},
        {"IT", "Italiano"},    {"JA", "日本語"},    {"KO", "한국어"},   {"NL", "Nederlands"}, {"NO", "Norsk"},
        {"PL", "Polski"},      {"PT", "Português"}, {"RO", "Română"},   {"RU", "Русский"},    {"SK", "Slovenčina"},
        {"SL", "Slovenščina"}, {"SV", "Svenska"},   {"TH", "ไทย"},      {"TR", "Türkçe"},     {"ZH", "中文"},
    };
    return languages;
}

Translations::Translations(QString folder, QString choiceFile, QObject *parent)
    : QObject(parent), _folder(std::move(folder)), _choiceFile(std::move(choiceFile))
{
    _english = load(QStringLiteral("en"));
    _texts = _english;
}

Translations &Translations::instance()
{
    // With no folder nothing is loaded, so the fallback's text() returns the key itself.
    static Translations fallback{QString(), QString()};
    return current ? *current : fallback;
}

void Translations::setInstance(Translations *translations)
{
    current = translations;
}

bool Translations::isSupported(const QString &code)
{
    for (const auto &[language, name] : supportedLanguages())
        if (language.compare(code, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QHash<QString, QString> Translations::load(const QString &code) const
{
    QHash<QString, QString> texts;
    if (_folder.isEmpty())
        return texts;
    QFile file(_folder + QLatin1Char('/') + code.toLower() + QStringLiteral(".yaml"));
    if (!file.open(QIODevice::ReadOnly))
        return texts;
    try {
        // A file that does not parse gives an empty table; a value that cannot be read as text
        // ends the loop, and the entries read before it stay.
        const YAML::Node root = YAML::Load(file.readAll().toStdString());
        for (const auto &entry : root)
            texts.insert(QString::fromStdString(entry.first.as<std::string>()),
                         QString::fromStdString(entry.second.as<std::string>()));
    } catch (const YAML::Exception &e) {
        Logger::get(QStringLiteral("Translations"))
            .warning(QStringLiteral("Cannot read %1: %2").arg(file.fileName(), QString::fromUtf8(e.what())));
    }
    return texts;
}

// Neither writes the choice file nor emits languageChanged, so screens already built would not
// hear of the language set here.
void Translations::loadInitial(const QLocale &systemLocale)
{
    QString code;
    QFile choice(_choiceFile);
    if (!_choiceFile.isEmpty() && choice.open(QIODevice::ReadOnly))
        code = QString::fromUtf8(choice.readAll()).trimmed();
    // A missing, empty or unknown saved code falls through to the system's language.
    if (!isSupported(code)) {
        code = QLocale::languageToCode(systemLocale.language());
        // Norwegian systems name their written form (Bokmål "nb", Nynorsk "nn"); the texts are "no".
        if (code == QLatin1String("nb") || code == QLatin1String("nn"))
            code = QStringLiteral("no");
    }
    if (!isSupported(code))
        code = QStringLiteral("en");
    _language = code.toLower();
    // English was loaded by the constructor and need not be read again.
    _texts = _language == QLatin1String("en") ? _english : load(_language);
}

void Translations::setLanguage(const QString &code)
{
    // An unknown code changes nothing and emits nothing.
    if (!isSupported(code))
        return;
    _language = code.toLower();
    _texts = _language == QLatin1String("en") ? _english : load(_language);
    if (!_choiceFile.isEmpty()) {
        try {
            // The switch has already happened; failing to save costs only the choice at the next
            // start.
            writeFileAtomically(_choiceFile, _language.toUtf8());
        } catch (const std::exception &e) {
            Logger::get(QStringLiteral("Translations"))
                .warning(QStringLiteral("Cannot keep the language choice."), LogError(e));
        }
    }
    emit languageChanged(_language);
}

QString Translations::text(const QString &key, const QHash<QString, QString> &arguments) const
{
    QString text = _texts.value(key);
    // contains() tells a missing key from one translated as an empty text, which stays empty.
    if (!_texts.contains(key))
        text = _english.value(key, key);
    // An argument "brand" with the value X turns each "{brand}" into X; placeholders without an
    // argument stay as written.
    for (auto it = arguments.cbegin(); it != arguments.cend(); ++it)
        text.replace(QLatin1Char('{') + it.key() + QLatin1Char('}'), it.value());
    return text;
}

QString Translations::percent(double value) const
{
    // How each language places the sign, as its typographic convention has it.
    static const QSet<QString> spaced{QStringLiteral("cs"), QStringLiteral("da"), QStringLiteral("de"),
                                      QStringLiteral("es"), QStringLiteral("fr"), QStringLiteral("hr"),
                                      QStringLiteral("no"), QStringLiteral("ro"), QStringLiteral("ru"),
                                      QStringLiteral("sk"), QStringLiteral("sl"), QStringLiteral("sv")};
    static const QSet<QString> signFirst{QStringLiteral("tr")};
    const QLocale written = locale();
    // The value is already a percentage, not a fraction: 42.5 gives "42.5%" in English, "42,5 %"
    // in German and "%42,5" in Turkish.
    const QString number = written.toString(value, 'f', 1);
    if (signFirst.contains(_language))
        return written.percent() + number;
    return number + (spaced.contains(_language) ? QStringLiteral("\u00A0") : QString()) + written.percent();
}

QString Translations::quoted(const QString &name) const
{
    // English keeps the plain marks its texts use elsewhere.
    if (_language == QLatin1String("en"))
        return QLatin1Char('"') + name + QLatin1Char('"');
    return locale().quoteString(name);
}
