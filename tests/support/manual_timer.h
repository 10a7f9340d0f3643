#pragma once

#include "utils/periodic_timer.h"

#include <memory>

// Periodic timers that tick only when a test says so. The factory hands out
// timers that all report to one shared board, so the test can tick whichever
// is running now.
class ManualTimers
{
public:
    PeriodicTimerFactory factory()
    {
        return [board = _board] { return std::make_unique<Timer>(board); };
    }

    // Ticks the running timer once; false when none runs.
    bool tick()
    {
        if (!_board->running)
            return false;
        const auto onTick = _board->running->_onTick; // the tick may stop or replace the timer
        onTick();
        return true;
    }
    bool isRunning() const { return _board->running != nullptr; }
    int starts() const { return _board->starts; }

private:
    class Timer;
    struct Board
    {
        Timer *running = nullptr;
        int starts = 0;
    };

    class Timer : public PeriodicTimer
    {
    public:
        explicit Timer(std::shared_ptr<Board> board) : _board(std::move(board)) {}
        ~Timer() override { stop(); }
        void start(std::chrono::milliseconds, std::function<void()> onTick) override
        {
            _onTick = std::move(onTick);
            _board->running = this;
            ++_board->starts;
        }
        void stop() override
        {
            if (_board->running == this)
                _board->running = nullptr;
        }
        bool isActive() const override { return _board->running == this; }

        std::function<void()> _onTick;

    private:
        std::shared_ptr<Board> _board;
    };

    std::shared_ptr<Board> _board = std::make_shared<Board>();
};
