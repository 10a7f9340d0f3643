/*
 * Counts polls without change: with the default limit of 5, the sixth equal sample in a row makes
 * a stall.
 */
#include "utils/progress_stall_detector.h"

void ProgressStallDetector::sample(double progress)
{
    if (_started && progress == _lastProgress) {
        ++_unchangedPolls;
        return;
    }
    _started = true;
    _lastProgress = progress;
    _unchangedPolls = 0;
}

void ProgressStallDetector::reset()
{
    _started = false;
    _unchangedPolls = 0;
}
