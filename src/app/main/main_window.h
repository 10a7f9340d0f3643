#pragma once

#include <QMainWindow>

// The program's one window: fixed at 1024 × 614 logical pixels, placed at 10, 10.
// Enter presses its focused button, as Space does; Tab follows the layout.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(const QString &title, QWidget *parent = nullptr);

    static constexpr int width = 1024;
    static constexpr int height = 614;

    // Shows the page in the window's body, the focus at its start; the window owns it.
    void setPage(QWidget *page);

    // Where the window goes on a screen with the given free area: its place
    // and size as wanted when they fit, else moved and shrunk (never below
    // what the page needs) so that its frame stays on the screen.
    static QRect fittedGeometry(const QRect &wanted, const QRect &available, const QMargins &frame,
                                const QSize &minimum);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fitToScreen();
};
