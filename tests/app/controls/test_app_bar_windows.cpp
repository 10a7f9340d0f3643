/*
 * Drives the language window and the user window with simulated clicks and keys, then checks
 * callbacks, labels, fonts and the remembered language. Every test builds its own ScreenContext,
 * and its theme, translations and directory are what the windows work on and the assertions read.
 * The language test opens that directory again through a second Translations object, so a choice
 * has to outlive the object that made it. Rows from the data functions reach the tests through
 * QFETCH by column name.
 */
#include "components/icon_label.h"
#include "controls/language_window.h"
#include "controls/user_window.h"
#include "log_collector.h"
#include "screen_context.h"
#include "screen_driver.h"

#include <QAbstractButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

using namespace ScreenDriver;

namespace {

// Skips icon labels, because a chosen row also holds an IconLabel and the search for QLabel finds
// it too. Null when the row has no other label.
QLabel *rowText(QWidget *row)
{
    for (QLabel *label : row->findChildren<QLabel *>())
        if (!qobject_cast<IconLabel *>(label))
            return label;
    return nullptr;
}

} // namespace

class TestAppBarWindows : public QObject
{
    Q_OBJECT

private slots:
    void languageSwitchIsKept_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::newRow("German") << "DE"
                                << "Deutsch";
        QTest::newRow("Japanese") << "JA"
                                  << "日本語";
        QTest::newRow("Portuguese") << "PT"
                                    << "Português";
        QTest::newRow("Chinese, the last row") << "ZH"
                                               << "中文";
    }

    void languageSwitchIsKept()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        ScreenContext screens;
        int closed = 0;
        // Counts languageChanged signals; exactly one is expected, so a click must not set the
        // language twice.
        int redraws = 0;
        connect(&screens.translations, &Translations::languageChanged, this, [&] { ++redraws; });
        // The close callback only counts, so the window outlives the click and the test deletes it
        // itself.
        auto *window = new LanguageWindow([&] { ++closed; }, *screens.theme);
        window->show();
        auto *row = find<QAbstractButton>(window, "language_" + code);
        QVERIFY(row);
        // For the German row the object name is "language_DE" and the accessible name "DE -
        // Deutsch"; the log line checked below ends in the same text.
        QCOMPARE(row->accessibleName(), code + " - " + name);
        LogCollector log;
        click(row);
        QCOMPARE(closed, 1);
        QCOMPARE(redraws, 1);
        // Rows carry the code in capitals, translations in small letters: "DE" becomes "de".
        QCOMPARE(screens.translations.language(), code.toLower());
        QVERIFY(log.contains("INFO MivraLanguageWindow - Set language to: " + code + " - " + name));
        delete window;

        // A new start of the translation facility finds the choice.
        Translations restarted(QCoreApplication::applicationDirPath() + "/assets/translations/yaml",
                               screens.dir.filePath(QStringLiteral("language")));
        // English is the system language here and in none of the rows, so falling back to it
        // cannot pass for the stored choice.
        restarted.loadInitial(QLocale(QLocale::English));
        QCOMPARE(restarted.language(), code.toLower());
    }

    void currentLanguageIsMarked()
    {
        ScreenContext screens;
        // Set before the window is built, so the mark must come from construction and not from a
        // click.
        screens.translations.setLanguage(QStringLiteral("de"));
        LanguageWindow window({}, *screens.theme);
        const auto rows = window.findChildren<QAbstractButton *>(QRegularExpression("^language_"));
        QCOMPARE(rows.size(), 25);
        for (QAbstractButton *row : rows) {
            const bool german = row->objectName() == QLatin1String("language_DE");
            QCOMPARE(row->isChecked(), german);
            QCOMPARE(rowText(row)->font().weight(), german ? QFont::Bold : QFont::Normal);
            // The icon exists only in the chosen row; for the other 24 findChild gives null.
            QCOMPARE(row->findChild<IconLabel *>() != nullptr, german);
        }
        // The list scrolls, with a bar 4 wide that is always there.
        window.show();
        auto *area = window.findChild<QScrollArea *>();
        QCOMPARE(area->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QVERIFY(area->verticalScrollBar()->isVisible());
        QCOMPARE(area->verticalScrollBar()->width(), 4);
    }

    void userWindow_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("surname");
        QTest::addColumn<QString>("mail");
        QTest::addColumn<QString>("name");
        QTest::newRow("full name") << "John"
                                   << "Doe"
                                   << "john.doe@example.com"
                                   << "John Doe";
        // The name must be "John" without a trailing space, and the mail label must exist even
        // with empty text.
        QTest::newRow("no surname") << "John"
                                    << ""
                                    << ""
                                    << "John";
    }

    void userWindow()
    {
        QFETCH(QString, given);
        QFETCH(QString, surname);
        QFETCH(QString, mail);
        QFETCH(QString, name);
        ScreenContext screens;
        int logouts = 0;
        const UserInfo user{BusinessPartner{QStringLiteral("G-1"), given, surname, QString()}, UserAccount{mail}};
        UserWindow window(
            user, [&] { ++logouts; }, *screens.theme);
        window.show();
        auto *nameLabel = find<QLabel>(&window, QStringLiteral("userName"));
        QCOMPARE(nameLabel->text(), name);
        // Name and sign-out in the bold typography of the brand.
        QCOMPARE(nameLabel->font().family(), screens.theme->fonts().bold().bodyMedium().family());
        QCOMPARE(nameLabel->font().weight(), QFont::Bold);
        QCOMPARE(find<QLabel>(&window, QStringLiteral("userMail"))->text(), mail);
        auto *logout = find<QAbstractButton>(&window, QStringLiteral("logoutButton"));
        QCOMPARE(logout->accessibleName(), QStringLiteral("Sign out"));
        logout->setFocus();
        // A Qt button fires on the release of Space; keyClick sends press and release, so one key
        // click gives one sign-out.
        QTest::keyClick(logout, Qt::Key_Space);
        QCOMPARE(logouts, 1);
    }
};

// Creates the QApplication the widgets need and runs each private slot, calling it once per row
// where a slot of the same name with _data exists.
QTEST_MAIN(TestAppBarWindows)
#include "test_app_bar_windows.moc"
