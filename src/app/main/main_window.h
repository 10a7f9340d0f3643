#pragma once

#include <QMainWindow>

// The program's one window: fixed at 1024 × 614 logical pixels.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(const QString &title, QWidget *parent = nullptr);

    static constexpr int width = 1024;
    static constexpr int height = 614;

    // Shows the page in the window's body; the window owns it.
    void setPage(QWidget *page);
};
