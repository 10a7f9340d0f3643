#pragma once

#include <functional>

// What screens may do with the program's window.
class WindowControl
{
public:
    using CloseListener = std::function<void()>;

    virtual ~WindowControl() = default;

    virtual void focus() = 0;
    // Closes the window on the program's behalf (the close guard goes off first).
    virtual void close() = 0;
    virtual void setPreventClose(bool on) = 0;
    virtual bool isPreventClose() const = 0;
    // Told when the user tries to close the window while the close guard is on;
    // the returned id takes the listener off again.
    virtual int addCloseListener(CloseListener listener) = 0;
    virtual void removeCloseListener(int id) = 0;
};
