/*
 * Lowers the calling thread's priority through Qt; a thread_local flag makes later calls do
 * nothing.
 */
#include "utils/background_priority.h"

#include <QThread>

void lowerThreadPriority()
{
    thread_local bool lowered = false;
    if (lowered)
        return;
    lowered = true;
    QThread::currentThread()->setPriority(QThread::LowPriority);
}
