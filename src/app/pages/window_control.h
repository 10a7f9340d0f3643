#pragma once

// What screens may do with the program's window.
class WindowControl
{
public:
    virtual ~WindowControl() = default;

    virtual void focus() = 0;
    // Closes the window on the program's behalf (the close guard goes off first).
    virtual void close() = 0;
    virtual void setPreventClose(bool on) = 0;
    virtual bool isPreventClose() const = 0;
};
