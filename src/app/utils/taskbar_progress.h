#pragma once

#include <QString>

#include <memory>

// How far long work has come, on the program's taskbar button, dock icon or
// launcher entry. Where the desktop shows no such thing, nothing happens.
class TaskbarProgress
{
public:
    // desktopEntry: the program's desktop entry (without ".desktop");
    // busAddress: the D-Bus session bus to use (Linux); empty: the user's.
    explicit TaskbarProgress(QString desktopEntry, QString busAddress = {});
    ~TaskbarProgress();

    // Shows the fraction done, 0 to 1.
    void show(double fraction);
    void hide();

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};
