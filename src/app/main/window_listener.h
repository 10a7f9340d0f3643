#pragma once

// Told about events of the program's window.
class WindowListener
{
public:
    virtual ~WindowListener() = default;
    // The user tried to close the window while the close guard was on.
    virtual void onWindowClose() {}
    virtual void onWindowFocus() {}
    virtual void onWindowBlur() {}
};
