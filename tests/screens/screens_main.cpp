// Renders every page state for the three brands to PNG files:
// mivra_screens <folder> [name filter] [language code] [scale factor]
// A scale factor renders on a 1280 x 800 screen scaled by it (2560 x 1600
// from a factor of 2 on, as such screens are), in place of the default screen.
#include "controls/elided_label.h"
#include "controls/mivra_dialog_popup.h"
#include "controls/mivra_positioned_window.h"
#include "main/main_window.h"
#include "screen_driver.h"
#include "screen_state.h"
#include "themes/theme_fonts.h"
#include "utils/brand_text.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QScrollBar>
#include <QSet>
#include <QStandardPaths>
#include <QStyle>
#include <QTemporaryFile>
#include <QTextStream>

#include <algorithm>
#include <utility>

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

// A short name for a widget in the report: its text where it has one.
QString describe(QWidget *widget)
{
    QString text;
    if (auto *label = qobject_cast<QLabel *>(widget))
        text = ScreenDriver::shownText(label);
    else if (auto *button = qobject_cast<QAbstractButton *>(widget))
        text = button->text().isEmpty() ? button->accessibleName() : button->text();
    const QString name = widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                                        : widget->objectName();
    return text.trimmed().isEmpty() ? name : QStringLiteral("\"%1\" (%2)").arg(text.left(40), name);
}

// The horizontal span a widget may draw in: the window, narrowed by the
// viewport of every scroll area it sits in.
std::pair<int, int> allowedSpan(QWidget *widget, QWidget *window)
{
    int left = 0;
    int right = window->width();
    for (QWidget *up = widget->parentWidget(); up && up != window; up = up->parentWidget())
        if (auto *area = qobject_cast<QAbstractScrollArea *>(up); area && area->viewport()->isAncestorOf(widget)) {
            const QPoint origin = area->viewport()->mapTo(window, QPoint(0, 0));
            left = std::max(left, origin.x());
            right = std::min(right, origin.x() + area->viewport()->width());
        }
    return {left, right};
}

// Widgets whose content reaches past the window or their scroll area's
// viewport sideways; only the outermost of a run is named.
QStringList pastTheWindow(QWidget *window)
{
    QStringList found;
    QSet<QWidget *> reported;
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        if (!widget->isVisible() || widget->width() <= 0 || widget->isWindow())
            continue;
        if (qobject_cast<QScrollBar *>(widget))
            continue;
        bool inside = false;
        for (QWidget *up = widget->parentWidget(); up && !inside; up = up->parentWidget())
            inside = reported.contains(up);
        if (inside)
            continue;
        const QPoint origin = widget->mapTo(window, QPoint(0, 0));
        const auto [left, right] = allowedSpan(widget, window);
        if (origin.x() < left - 1 || origin.x() + widget->width() > right + 1) {
            reported.insert(widget);
            found << describe(widget);
        }
    }
    return found;
}

// Where a widget draws, as far as it is visible: a label only across its
// text (a wide label with a short text leaves the rest free), a button whole.
QRegion inked(QWidget *widget)
{
    QRect area = widget->rect();
    if (auto *label = qobject_cast<QLabel *>(widget)) {
        const QRect inner = label->contentsRect();
        const int advance = label->fontMetrics().horizontalAdvance(ScreenDriver::shownText(label));
        const int width = std::min(inner.width(), advance);
        const Qt::Alignment align = QStyle::visualAlignment(label->layoutDirection(), label->alignment());
        int left = inner.left();
        if (align & Qt::AlignRight)
            left = inner.right() + 1 - width;
        else if (align & Qt::AlignHCenter)
            left = inner.left() + (inner.width() - width) / 2;
        area = QRect(left, inner.top(), width, inner.height());
    }
    return widget->visibleRegion().intersected(area);
}

// Texts drawn over one another: two visible labels or buttons whose visible
// parts share pixels, neither holding the other. A dialog or a pop-up window
// covers the page on purpose, so only texts of the same layer count.
QStringList overlapping(QWidget *window)
{
    const auto layer = [](QWidget *widget) -> QWidget * {
        for (QWidget *up = widget; up; up = up->parentWidget())
            if (qobject_cast<MivraDialogPopup *>(up) || qobject_cast<MivraPositionedWindow *>(up))
                return up;
        return nullptr;
    };
    QList<QWidget *> texts;
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        if (!widget->isVisible() || widget->width() <= 0)
            continue;
        const auto *label = qobject_cast<QLabel *>(widget);
        if ((label && !ScreenDriver::shownText(label).trimmed().isEmpty()) || qobject_cast<QAbstractButton *>(widget))
            texts << widget;
    }
    QStringList found;
    for (qsizetype i = 0; i < texts.size(); ++i)
        for (qsizetype j = i + 1; j < texts.size(); ++j) {
            QWidget *a = texts[i];
            QWidget *b = texts[j];
            if (a->isAncestorOf(b) || b->isAncestorOf(a) || layer(a) != layer(b))
                continue;
            const QRegion shownA = inked(a).translated(a->mapTo(window, QPoint(0, 0)));
            const QRegion shownB = inked(b).translated(b->mapTo(window, QPoint(0, 0)));
            if (!shownA.intersected(shownB).isEmpty())
                found << describe(a) + QStringLiteral(" and ") + describe(b);
        }
    return found;
}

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
            const QString file = QStringLiteral("%1/%2-%3%4%5.png")
                                     .arg(folder, brand.toLower(), state.name,
                                          language == QLatin1String("en") ? QString() : QLatin1Char('-') + language,
                                          scale.isEmpty() ? QString() : QLatin1Char('@') + QString::fromLatin1(scale));
            window.grab().save(file);
            out << file << Qt::endl;
            for (const QString &problem : overflowing(&window))
                out << "  does not fit: " << problem << Qt::endl;
            for (const QString &problem : pastTheWindow(&window))
                out << "  past the window: " << problem << Qt::endl;
            for (const QString &problem : overlapping(&window))
                out << "  overlaps: " << problem << Qt::endl;
            ++written;
        }
    }
    return written > 0 ? 0 : 1;
}
