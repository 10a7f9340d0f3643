// Renders every page state for the three brands to PNG files:
// mivra_screens <folder> [name filter] [language code] [scale factor]
// A scale factor renders on a 1280 x 800 screen scaled by it (2560 x 1600
// from a factor of 2 on, as such screens are), in place of the default screen.
// With MIVRA_SCREENS_TREES=1 each picture gets its accessibility tree beside
// it (<picture>.tree.txt), as a screen reader reads it.
#include "fit_report.h"
#include "main/main_window.h"
#include "screen_driver.h"
#include "screen_state.h"
#include "themes/theme_fonts.h"
#include "utils/brand_text.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QMetaEnum>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTextStream>

namespace {

// Puts the offscreen platform on a screen of the given scale factor; before
// the application is made. False for a factor that is not a number from 1 to 4.
bool useScaledScreen(const QByteArray &factor, QTemporaryFile &config)
{
    bool ok = false;
    const double scale = factor.toDouble(&ok);
    if (!ok || scale < 1.0 || scale > 4.0 || !config.open())
        return false;
    const int physical = scale >= 2.0 ? 2 : 1;
    config.write(QStringLiteral(R"({"synchronousWindowSystemEvents": false, "windowFrameMargins": false,
        "screens": [{"name": "screen", "x": 0, "y": 0, "width": %1, "height": %2,
        "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                     .arg(1280 * physical)
                     .arg(800 * physical)
                     .toUtf8());
    config.flush();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config.fileName()));
    qputenv("QT_SCALE_FACTOR", factor);
    return true;
}

// One line per shown object, indented by its depth: role, name, description,
// value and states.
void writeTree(QTextStream &out, QAccessibleInterface *node, int depth)
{
    if (!node || node->state().invisible)
        return;
    const QAccessible::State state = node->state();
    QStringList flags;
    const std::pair<bool, const char *> known[] = {
        {bool(state.focused), "focused"},     {bool(state.focusable), "focusable"},
        {bool(state.checkable), "checkable"}, {bool(state.checked), "checked"},
        {bool(state.disabled), "disabled"},   {bool(state.expandable), "expandable"},
        {bool(state.expanded), "expanded"},   {bool(state.readOnly), "read-only"},
    };
    for (const auto &[on, name] : known)
        if (on)
            flags << QString::fromLatin1(name);
    out << QString(depth * 2, QLatin1Char(' ')) << QMetaEnum::fromType<QAccessible::Role>().valueToKey(node->role())
        << " \"" << node->text(QAccessible::Name) << '"';
    const QString description = node->text(QAccessible::Description);
    if (!description.isEmpty())
        out << " (" << description << ')';
    if (QAccessibleValueInterface *value = node->valueInterface())
        out << " value " << value->currentValue().toString();
    if (!flags.isEmpty())
        out << " [" << flags.join(QStringLiteral(", ")) << ']';
    out << '\n';
    for (int i = 0; i < node->childCount(); ++i)
        writeTree(out, node->child(i), depth + 1);
}

} // namespace

int main(int argc, char **argv)
{
    const QByteArray scale = argc > 4 ? QByteArray(argv[4]) : QByteArray();
    QTemporaryFile screenConfig;
    if (!scale.isEmpty() && !useScaledScreen(scale, screenConfig)) {
        QTextStream(stderr) << "mivra_screens: a scale factor is a number from 1 to 4, not " << scale << Qt::endl;
        return 2;
    }
    QApplication application(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screens");
    const QString filter = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    const QString language = argc > 3 ? QString::fromLocal8Bit(argv[3]).toLower() : QStringLiteral("en");
    QDir().mkpath(folder);
    loadThemeFonts();
    QList<ScreenState> states = welcomeStates() + homeStates() + stepStates() + completedStates() + downloadStates()
                              + panelStates() + engineeringStates() + focusStates();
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
            const QString file = QStringLiteral("%1/%2-%3%4%5.png")
                                     .arg(folder, brand.toLower(), state.name,
                                          language == QLatin1String("en") ? QString() : QLatin1Char('-') + language,
                                          scale.isEmpty() ? QString() : QLatin1Char('@') + QString::fromLatin1(scale));
            window.grab().save(file);
            out << file << Qt::endl;
            if (qEnvironmentVariableIntValue("MIVRA_SCREENS_TREES") == 1) {
                QFile treeFile(file + QStringLiteral(".tree.txt"));
                if (treeFile.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                    QTextStream tree(&treeFile);
                    writeTree(tree, QAccessible::queryAccessibleInterface(&window), 0);
                }
            }
            for (const QString &problem : FitReport::overflowing(&window))
                out << "  does not fit: " << problem << Qt::endl;
            for (const QString &problem : FitReport::pastTheWindow(&window))
                out << "  past the window: " << problem << Qt::endl;
            for (const QString &problem : FitReport::overlapping(&window))
                out << "  overlaps: " << problem << Qt::endl;
            ++written;
        }
    }
    return written > 0 ? 0 : 1;
}
