#include "main/main_window.h"

MainWindow::MainWindow(const QString &title, QWidget *parent) : QMainWindow(parent)
{
    setWindowTitle(title);
    // Origin 10, 10 and 1024 × 614 logical pixels; the toolkit scales them by the screen's DPI.
    setGeometry(10, 10, width, height);
    setFixedSize(width, height);
    setPage(new QWidget);
}

void MainWindow::setPage(QWidget *page)
{
    setCentralWidget(page);
}
