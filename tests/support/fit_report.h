#pragma once

#include <QStringList>

class QWidget;

// What a user would see as broken in a window's layout, one line per
// problem naming the widget (empty when all is well). The screens tool
// prints these for every page state; tests check a layout with them.
namespace FitReport {
// Texts that do not fit their widget: a label narrower or lower than its
// text, a button smaller than it asks to be. A label that shortens its text
// on purpose (with the whole in its tooltip) does not count.
QStringList overflowing(QWidget *root);
// A window larger than its screen, and widgets whose content reaches past
// the window or their scroll area's viewport sideways; only the outermost of
// a run is named.
QStringList pastTheWindow(QWidget *window);
// Texts drawn over one another: two visible labels or buttons whose visible
// parts share pixels, neither holding the other. A dialog or a pop-up window
// covers the page on purpose, so only texts of the same layer count.
QStringList overlapping(QWidget *window);
} // namespace FitReport
