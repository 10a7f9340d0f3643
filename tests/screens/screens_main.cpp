// Renders every page state for the three brands to PNG files:
// mivra_screens <folder> [name filter]
#include "main/main_window.h"
#include "screen_driver.h"
#include "screen_state.h"
#include "themes/theme_fonts.h"
#include "utils/brand_text.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTextStream>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screens");
    const QString filter = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    QDir().mkpath(folder);
    loadThemeFonts();
    QList<ScreenState> states = welcomeStates() + homeStates() + downloadStates();
    QTextStream out(stdout);
    int written = 0;
    for (const QString brand : {QStringLiteral("ORVO"), QStringLiteral("YEMO"), QStringLiteral("ZIREVAVOZUZ")}) {
        setScreenBrandKey(brand);
        for (const ScreenState &state : states) {
            if (!filter.isEmpty() && !state.name.contains(filter))
                continue;
            ScreenContext screens(brand);
            screens.theme->design().themeData().applyTo(application);
            MainWindow window(brand + QStringLiteral(" Download Manager"));
            QWidget *page = state.make(screens);
            window.setPage(page);
            window.show();
            ScreenDriver::waitFor([&] { return window.isVisible(); });
            if (state.prepare)
                state.prepare(screens, page);
            QTest::qWait(50);
            const QString file = QStringLiteral("%1/%2-%3.png").arg(folder, brand.toLower(), state.name);
            window.grab().save(file);
            out << file << Qt::endl;
            ++written;
        }
    }
    return written > 0 ? 0 : 1;
}
