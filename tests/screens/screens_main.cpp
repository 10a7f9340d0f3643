// Renders every page state for the three brands to PNG files:
// mivra_screens <folder> [name filter] [language code]
#include "controls/elided_label.h"
#include "main/main_window.h"
#include "screen_driver.h"
#include "screen_state.h"
#include "themes/theme_fonts.h"
#include "utils/brand_text.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QStandardPaths>
#include <QTextStream>

namespace {

// Texts that do not fit their widget: a label narrower or lower than its
// text, a button smaller than it asks to be. A label that shortens its text
// on purpose (with the whole in its tooltip) does not count.
QStringList overflowing(QWidget *root)
{
    QStringList found;
    for (QWidget *widget : root->findChildren<QWidget *>()) {
        if (!widget->isVisible() || widget->width() <= 0)
            continue;
        if (qobject_cast<ElidedLabel *>(widget))
            continue;
        if (auto *label = qobject_cast<QLabel *>(widget)) {
            const QString text = ScreenDriver::shownText(label);
            if (text.trimmed().isEmpty() || !label->pixmap().isNull())
                continue;
            const int width = label->contentsRect().width();
            const bool tooWide = !label->wordWrap() && label->fontMetrics().horizontalAdvance(text) > width + 1;
            const bool tooHigh = label->wordWrap() && label->heightForWidth(label->width()) > label->height() + 1;
            if (tooWide || tooHigh)
                found << QStringLiteral("label \"%1\" (%2)").arg(text.left(40), label->objectName());
        } else if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
            if (!button->text().isEmpty() && button->sizeHint().width() > button->width() + 1)
                found << QStringLiteral("button \"%1\" (%2)").arg(button->text().left(40), button->objectName());
        }
    }
    return found;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screens");
    const QString filter = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    const QString language = argc > 3 ? QString::fromLocal8Bit(argv[3]).toLower() : QStringLiteral("en");
    QDir().mkpath(folder);
    loadThemeFonts();
    QList<ScreenState> states = welcomeStates() + homeStates() + stepStates() + completedStates() + downloadStates()
                              + panelStates() + engineeringStates();
    QTextStream out(stdout);
    int written = 0;
    for (const QString &brand : {QStringLiteral("ORVO"), QStringLiteral("YEMO"), QStringLiteral("ZIREVAVOZUZ")}) {
        setScreenBrandKey(brand);
        for (const ScreenState &state : states) {
            if (!filter.isEmpty() && !state.name.contains(filter))
                continue;
            ScreenContext screens(brand);
            screens.translations.setLanguage(language);
            screens.theme->design().themeData().applyTo(application);
            MainWindow window(brand + QStringLiteral(" Download Manager"));
            QWidget *page = state.make(screens);
            window.setPage(page);
            window.show();
            ScreenDriver::waitFor([&] { return window.isVisible(); });
            if (state.prepare)
                state.prepare(screens, page);
            QTest::qWait(50);
            // Text that changed in the last moment is laid out before the picture and the fit check.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            const QString file = QStringLiteral("%1/%2-%3%4.png")
                                     .arg(folder, brand.toLower(), state.name,
                                          language == QLatin1String("en") ? QString() : QLatin1Char('-') + language);
            window.grab().save(file);
            out << file << Qt::endl;
            for (const QString &problem : overflowing(&window))
                out << "  does not fit: " << problem << Qt::endl;
            ++written;
        }
    }
    return written > 0 ? 0 : 1;
}
