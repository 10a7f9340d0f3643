#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

// Tab and Shift+Tab move through one window's controls in the order they are
// laid out (the app bar, the page's content, then its footer), whenever each
// control was made, and scroll the control reached fully into view.
class ReadingOrderFocus : public QObject
{
    Q_OBJECT

public:
    explicit ReadingOrderFocus(QWidget *window);
    ~ReadingOrderFocus() override;

    // Gives the focus to what a reader meets first in the area: its first
    // visible heading or entry (entered the same way), else its first
    // control, else the area itself.
    static void enter(QWidget *area);
    // Marks a region (a step's view) that entering its page goes into.
    static void markEntry(QWidget *region);
    // Moves the focus to a result's message so that a screen reader reads it,
    // unless the message is out of sight (a panel covers it).
    static void announce(QWidget *message);
    // Scrolls every scroll area around the control until it is fully shown.
    static void showWhole(QWidget *control);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static void focus(QWidget *widget, Qt::FocusReason reason);
    bool move(QWidget *from, bool forward);

    QPointer<QWidget> _window;
};
