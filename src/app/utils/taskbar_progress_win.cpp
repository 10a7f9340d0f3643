/*
 * Drives the progress bar on the Windows taskbar button through the COM object ITaskbarList3. Impl
 * creates the object and keeps it until destruction; show() and hide() look up the window anew on
 * each call and do nothing when the object or the window is missing.
 */
#include "utils/taskbar_progress.h"

#include <QGuiApplication>
#include <QWindow>

#include <algorithm>

#include <shobjidl.h>
#include <windows.h>

// ITaskbarList3 on the program's visible top-level window.
struct TaskbarProgress::Impl
{
    ITaskbarList3 *taskbar = nullptr;

    Impl()
    {
        // Without COM initialised on this thread the creation fails, and taskbar stays null.
        if (FAILED(CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&taskbar))))
            taskbar = nullptr;
        else if (FAILED(taskbar->HrInit())) {
            // The created object holds a reference that must be given back before the pointer is
            // dropped.
            taskbar->Release();
            taskbar = nullptr;
        }
    }
    ~Impl()
    {
        if (taskbar)
            taskbar->Release();
    }

    static HWND window()
    {
        for (QWindow *window : QGuiApplication::topLevelWindows())
            if (window->isVisible() && window->type() == Qt::Window)
                return reinterpret_cast<HWND>(window->winId());
        return nullptr;
    }
};

TaskbarProgress::TaskbarProgress(QString, QString) : _impl(std::make_unique<Impl>()) {}

TaskbarProgress::~TaskbarProgress() = default;

void TaskbarProgress::show(double fraction)
{
    const HWND window = Impl::window();
    if (!_impl->taskbar || !window)
        return;
    _impl->taskbar->SetProgressState(window, TBPF_NORMAL);
    // The value is a whole number out of 1000: 0.25 becomes 250.
    _impl->taskbar->SetProgressValue(window, ULONGLONG(std::clamp(fraction, 0.0, 1.0) * 1000), 1000);
}

void TaskbarProgress::hide()
{
    if (const HWND window = Impl::window(); _impl->taskbar && window)
        _impl->taskbar->SetProgressState(window, TBPF_NOPROGRESS);
}
