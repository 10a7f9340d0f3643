#pragma once

#include <array>
#include <cstddef>

// The last ten speed samples. After creation and after every reset the first
// sample offered is dropped: it would span a start or a pause.
class CircularBuffer
{
public:
    static constexpr int capacity = 10;

    CircularBuffer() { reset(); }

    void add(double sample);
    double getAverage() const;
    void reset();

private:
    void _fill() { _values.fill(0.0); }

    std::array<double, capacity> _values{};
    int _writeIndex = 0;
    bool _discardNext = true;
    bool _isFull = false;
};
