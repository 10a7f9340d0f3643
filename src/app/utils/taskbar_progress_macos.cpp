#include "utils/taskbar_progress.h"

// The dock tile's progress needs an Objective-C view (NSDockTile); until the
// build has Objective-C++ sources, the dock shows none.
struct TaskbarProgress::Impl
{};

TaskbarProgress::TaskbarProgress(QString, QString) : _impl(std::make_unique<Impl>()) {}

TaskbarProgress::~TaskbarProgress() = default;

void TaskbarProgress::show(double) {}

void TaskbarProgress::hide() {}
