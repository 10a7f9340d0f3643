#pragma once

#include <QCoro/QCoroTask>

// Runs a task to its end inside a test, spinning the event loop meanwhile.
template <class T>
T await(QCoro::Task<T> &&task)
{
    return QCoro::waitFor(std::move(task));
}

inline void await(QCoro::Task<> &&task)
{
    QCoro::waitFor(std::move(task));
}
