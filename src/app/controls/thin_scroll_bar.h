#pragma once

#include <QColor>

class QScrollBar;

// Styles a vertical scroll bar 4 wide with a round handle. It stays in place
// at all times, but track and handle are drawn only while there is something
// to scroll (a bar with nothing to scroll would show a handle as long as the
// list).
void styleThinScrollBar(QScrollBar *bar, const QColor &track, const QColor &handle);
