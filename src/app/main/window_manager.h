#pragma once

#include "main/window_listener.h"
#include "workflow/window_control.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

// Adjusts the program's one window: its fixed properties, the close guard,
// focus and blur, and closing it on the program's behalf.
class WindowManager : public QObject, public WindowControl
{
    Q_OBJECT

public:
    explicit WindowManager(QWidget *window, QObject *parent = nullptr);

    QWidget *window() const { return _window; }
    void setMinimizable(bool on);
    void setMaximizable(bool on);
    void setResizable(bool on);
    void addListener(std::shared_ptr<WindowListener> listener) { _listeners.push_back(std::move(listener)); }
    // Leaves full screen and maximised state, restores a minimised window, shows it.
    void waitUntilReadyToShow();

    void setPreventClose(bool on) override { _preventClose = on; }
    bool isPreventClose() const override { return _preventClose; }
    int addCloseListener(CloseListener listener) override;
    void removeCloseListener(int id) override;
    void focus() override;
    void blur();
    // A close the program asks for: the guard goes off first.
    void close() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setFlag(Qt::WindowType flag, bool on);

    QPointer<QWidget> _window;
    std::vector<std::shared_ptr<WindowListener>> _listeners;
    std::vector<std::pair<int, CloseListener>> _closeListeners;
    int _lastCloseListener = 0;
    bool _preventClose = false;
};
