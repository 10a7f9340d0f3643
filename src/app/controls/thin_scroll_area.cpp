#include "controls/thin_scroll_area.h"

#include <QScrollBar>

ThinScrollArea::ThinScrollArea(QWidget *content, const ThemeController &theme, QWidget *parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    verticalScrollBar()->setStyleSheet(
        QStringLiteral("QScrollBar:vertical { width: 4px; background: %1; border: none; margin: 0; }"
                       "QScrollBar::handle:vertical { background: %2; border-radius: 2px; min-height: 24px; }"
                       "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
                       "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }")
            .arg(theme.colors().bgProgressBarGrey().name(), theme.colors().secondaryText().name()));
    setWidget(content);
    // The content shares the area's background.
    viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
}
