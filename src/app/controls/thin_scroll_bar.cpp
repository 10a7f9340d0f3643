/*
 * Styles a scroll bar through a sheet with drawn and transparent rules, and lets a dynamic
 * property choose between them. styleThinScrollBar() sets the sheet, then markScrollable() sets
 * the property at once and again whenever the range changes.
 */
#include "controls/thin_scroll_bar.h"

#include <QScrollBar>
#include <QStyle>

namespace {

// Must match the attribute name in the sheet's selectors below.
const char *const scrollableProperty = "scrollable";

void markScrollable(QScrollBar *bar)
{
    const bool scrollable = bar->maximum() > bar->minimum();
    // Polishing again is needed only when the answer flips: a maximum going from 120 to 300 stops
    // here. On the first call the property is unset, which equals neither true nor false, so the
    // bar gets marked.
    if (bar->property(scrollableProperty) == QVariant(scrollable))
        return;
    bar->setProperty(scrollableProperty, scrollable);
    // Style sheets read dynamic properties when the widget is polished.
    bar->style()->unpolish(bar);
    bar->style()->polish(bar);
    bar->update();
}

} // namespace

void styleThinScrollBar(QScrollBar *bar, const QColor &track, const QColor &handle)
{
    bar->setStyleSheet(
        QStringLiteral("QScrollBar:vertical { width: 4px; margin: 0; border: none; background: %1; }"
                       "QScrollBar::handle:vertical { min-height: 24px; border-radius: 2px; background: %2; }"
                       "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
                       "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }"
                       "QScrollBar[scrollable=\"false\"]:vertical { background: transparent; }"
                       "QScrollBar[scrollable=\"false\"]::handle:vertical { background: transparent; }")
            .arg(track.name(), handle.name()));
    QObject::connect(bar, &QScrollBar::rangeChanged, bar, [bar] { markScrollable(bar); });
    markScrollable(bar);
}
