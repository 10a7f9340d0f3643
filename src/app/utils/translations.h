#pragma once

#include <QHash>
#include <QList>
#include <QLocale>
#include <QObject>
#include <QPair>
#include <QString>

// The program's texts in the chosen language: one YAML file per language,
// named arguments written {name}, English for any key a language lacks.
// The choice is kept in a file for the next start; without one the system
// locale decides.
class Translations : public QObject
{
    Q_OBJECT

public:
    // The 25 languages offered, in order: code (upper case) and own name.
    static const QList<QPair<QString, QString>> &supportedLanguages();

    // Files from "<folder>/<code>.yaml"; the choice kept in choiceFile.
    Translations(QString folder, QString choiceFile, QObject *parent = nullptr);

    // The program's instance (set up at start-up).
    static Translations &instance();
    static void setInstance(Translations *translations);

    // The saved choice, else the system locale's language if offered, else English.
    void loadInitial(const QLocale &systemLocale = QLocale::system());
    // Switches and keeps the choice; screens redraw on languageChanged.
    void setLanguage(const QString &code);
    const QString &language() const { return _language; }
    QLocale locale() const { return QLocale(_language); }

    QString text(const QString &key, const QHash<QString, QString> &arguments = {}) const;
    // A percentage with one decimal as the language writes it: its decimal
    // separator, and its percent sign after the number (with a no-break space
    // where the language puts one) or before it.
    QString percent(double value) const;
    // A name in the language's double quotation marks ("MAPSTICK" in English,
    // „MAPSTICK“ in German, «MAPSTICK» in Russian).
    QString quoted(const QString &name) const;

signals:
    void languageChanged(const QString &code);

private:
    QHash<QString, QString> load(const QString &code) const;
    static bool isSupported(const QString &code);

    QString _folder;
    QString _choiceFile;
    QString _language = QStringLiteral("en");
    QHash<QString, QString> _texts;
    QHash<QString, QString> _english;
};

// The current language's text of a key.
inline QString translate(const QString &key, const QHash<QString, QString> &arguments = {})
{
    return Translations::instance().text(key, arguments);
}
