/*
 * Wraps a widget in a vertical scroll area that owns it from then on and fits it to the viewport's
 * width.
 */
#include "controls/thin_scroll_area.h"

#include "controls/thin_scroll_bar.h"

#include <QScrollBar>

ThinScrollArea::ThinScrollArea(QWidget *content, const ThemeController &theme, QWidget *parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    styleThinScrollBar(verticalScrollBar(), theme.colors().bgProgressBarGrey(), theme.colors().secondaryText());
    setWidget(content);
    // The content shares the area's background.
    viewport()->setAutoFillBackground(false);
    // Has to follow setWidget(), which turns the content's background fill on.
    content->setAutoFillBackground(false);
}
