#include "main/main_window.h"

MainWindow::MainWindow(const QString &title, QWidget *parent) : QMainWindow(parent)
{
    setWindowTitle(title);
    setFixedSize(width, height);
    setWindowFlags(windowFlags() & ~Qt::WindowMaximizeButtonHint);
    setPage(new QWidget);
}

void MainWindow::setPage(QWidget *page)
{
    setCentralWidget(page);
}
