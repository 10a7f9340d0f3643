#pragma once

// Tells from the progress seen at each poll whether a transfer has stopped
// moving: stalled once the value stayed the same for the given number of
// polls in a row. The downloader recovers on its own (its watchdog retries);
// this only lets the screen say so instead of showing a frozen speed.
class ProgressStallDetector
{
public:
    // Five one-second polls: the speed shown is an average over ten.
    explicit ProgressStallDetector(int pollsBeforeStall = 5) : _pollsBeforeStall(pollsBeforeStall) {}

    // One poll of a running transfer.
    void sample(double progress);
    // Paused or started again: the next sample is a fresh start.
    void reset();
    bool isStalled() const { return _started && _unchangedPolls >= _pollsBeforeStall; }

private:
    int _pollsBeforeStall;
    bool _started = false;
    double _lastProgress = 0.0;
    int _unchangedPolls = 0;
};
