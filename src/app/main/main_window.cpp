#include "main/main_window.h"

#include "controls/enter_key_activation.h"
#include "controls/reading_order_focus.h"

#include <QScreen>
#include <QTimer>

MainWindow::MainWindow(const QString &title, QWidget *parent) : QMainWindow(parent)
{
    setWindowTitle(title);
    // Origin 10, 10 and 1024 × 614 logical pixels; the toolkit scales them by the screen's DPI.
    setGeometry(10, 10, width, height);
    setFixedSize(width, height);
    setPage(new QWidget);
    new EnterKeyActivation(this);
    new ReadingOrderFocus(this);
}

void MainWindow::setPage(QWidget *page)
{
    setCentralWidget(page);
    page->show(); // now rather than when the layout gets to it: the focus goes in
    ReadingOrderFocus::enter(page);
}

QRect MainWindow::fittedGeometry(const QRect &wanted, const QRect &available, const QMargins &frame,
                                 const QSize &minimum)
{
    const QRect inner = available.marginsRemoved(frame);
    // Only a window that reaches past the right or bottom edge moves: that is where its buttons are.
    if (inner.isEmpty() || (wanted.right() <= inner.right() && wanted.bottom() <= inner.bottom()))
        return wanted;
    QSize size = wanted.size().boundedTo(inner.size()).expandedTo(minimum);
    QPoint origin = wanted.topLeft();
    origin.setX(qBound(inner.left(), origin.x(), qMax(inner.left(), inner.right() + 1 - size.width())));
    origin.setY(qBound(inner.top(), origin.y(), qMax(inner.top(), inner.bottom() + 1 - size.height())));
    return QRect(origin, size);
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // The frame's size is known once the window manager has decorated it.
    QTimer::singleShot(0, this, &MainWindow::fitToScreen);
    // A page set while the window was hidden is entered once it shows.
    if (!focusWidget() && centralWidget())
        ReadingOrderFocus::enter(centralWidget());
}

void MainWindow::fitToScreen()
{
    const QScreen *screen = this->screen();
    if (!screen)
        return;
    const QRect frameRect = frameGeometry();
    const QRect inside = geometry();
    const QMargins frame(inside.left() - frameRect.left(), inside.top() - frameRect.top(),
                         frameRect.right() - inside.right(), frameRect.bottom() - inside.bottom());
    const QSize minimum = centralWidget() ? centralWidget()->minimumSizeHint().boundedTo(QSize(width, height))
                                          : QSize(width / 2, height / 2);
    const QRect fitted = fittedGeometry(inside, screen->availableGeometry(), frame, minimum);
    if (fitted == inside)
        return;
    setFixedSize(fitted.size());
    setGeometry(fitted);
}
