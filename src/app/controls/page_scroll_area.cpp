/*
 * Sizes the page itself instead of leaving that to QScrollArea, since the least height can depend
 * on the width. A resize of the viewport or a layout request from the page leads to fit(), which
 * picks the width first, asks leastHeight for the height at that width, and resizes the page.
 */
#include "controls/page_scroll_area.h"

#include "controls/thin_scroll_bar.h"

#include <QEvent>
#include <QLayout>
#include <QScopedValueRollback>
#include <QScrollBar>

#include <algorithm>

PageScrollArea::PageScrollArea(QWidget *page, const ThemeController &theme, Least least, QWidget *parent)
    : QScrollArea(parent), _least(least)
{
    setObjectName(QStringLiteral("pageScroll"));
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus); // the keys go to the controls inside
    // With this on, QScrollArea would resize the page as well and work against fit().
    setWidgetResizable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    styleThinScrollBar(verticalScrollBar(), theme.colors().bgProgressBarGrey(), theme.colors().secondaryText());
    viewport()->setAutoFillBackground(false);
    setWidget(page);
    page->installEventFilter(this);
}

bool PageScrollArea::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::Resize)
        fit();
    return QScrollArea::viewportEvent(event);
}

bool PageScrollArea::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == widget() && event->type() == QEvent::LayoutRequest)
        fit();
    return QScrollArea::eventFilter(watched, event);
}

int PageScrollArea::leastHeight(int width) const
{
    const QWidget *page = widget();
    const int least = page->minimumSizeHint().expandedTo(page->minimumSize()).height();
    const QLayout *layout = page->layout();
    // The height for a width comes from the layout, so a page without one falls back to its
    // minimum size.
    const bool wrapped = _least == Least::wrappedTexts && layout && layout->hasHeightForWidth();
    return wrapped ? std::max(least, layout->totalMinimumHeightForWidth(width)) : least;
}

void PageScrollArea::fit()
{
    QWidget *page = widget();
    // Resizing the page can raise the same events again; the flag stops fit() from entering
    // itself. The page is null until setWidget has run.
    if (!page || _fitting)
        return;
    const QScopedValueRollback<bool> fitting(_fitting, true);
    // The size without scroll bars, so the result does not depend on whether the bar is showing at
    // the moment.
    const QSize room = maximumViewportSize();
    const int leastWidth = page->minimumSizeHint().expandedTo(page->minimumSize()).width();
    int width = std::max(room.width(), leastWidth);
    int height = leastHeight(width);
    // In a room of 800 by 500, a page needing 520 at full width is measured again at 792 if the
    // bar is 8 wide, as narrower text may wrap into more lines.
    if (height > room.height()) { // the scroll bar takes its share of the width
        width = std::max(room.width() - verticalScrollBar()->sizeHint().width(), leastWidth);
        height = leastHeight(width);
    }
    page->resize(width, std::max(height, room.height()));
}
