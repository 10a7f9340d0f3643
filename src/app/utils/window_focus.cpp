/*
 * Drops a window's keyboard focus and lowers it in the stacking order; a null window is ignored.
 */
#include "utils/window_focus.h"

#include <QApplication>
#include <QWidget>

void blurWindow(QWidget *window)
{
    if (!window)
        return;
    window->clearFocus();
    window->lower();
}

void releaseWindowFocus()
{
    // Only a QApplication has an active widget window to ask for.
    if (qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr)
        blurWindow(QApplication::activeWindow());
}
