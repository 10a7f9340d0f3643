/*
 * Keeps the latest samples in a ring, overwriting the oldest, and averages those present.
 */
#include "utils/circular_buffer.h"

void CircularBuffer::add(double sample)
{
    if (_discardNext) {
        _discardNext = false;
        return;
    }
    _values[std::size_t(_writeIndex)] = sample;
    if (_writeIndex == capacity - 1) {
        _writeIndex = 0;
        _isFull = true;
    } else {
        ++_writeIndex;
    }
}

double CircularBuffer::getAverage() const
{
    // Before the ring is full only the slots below _writeIndex count: kept samples 10 and 20 give
    // 15, not 3.
    const int count = _isFull ? capacity : _writeIndex;
    if (count == 0)
        return 0.0;
    double sum = 0.0;
    for (int i = 0; i < count; ++i)
        sum += _values[std::size_t(i)];
    return sum / count;
}

void CircularBuffer::reset()
{
    _fill();
    _writeIndex = 0;
    _discardNext = true;
    _isFull = false;
}
