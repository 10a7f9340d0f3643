#include "utils/window_focus.h"

#include <QApplication>
#include <QWidget>

void releaseWindowFocus()
{
    if (qobject_cast<QApplication *>(QCoreApplication::instance()) == nullptr)
        return;
    if (QWidget *window = QApplication::activeWindow()) {
        window->clearFocus();
        window->lower();
    }
}
