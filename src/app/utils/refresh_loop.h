#pragma once

// Runs an update that may bring about another call of itself (through the
// notifications it sends): a nested call asks for one more pass instead of
// running inside the first.
class RefreshLoop
{
public:
    template <class Update>
    void run(Update &&update)
    {
        if (_running) {
            _again = true;
            return;
        }
        _running = true;
        do {
            _again = false;
            update();
        } while (_again);
        _running = false;
    }

private:
    bool _running = false;
    bool _again = false;
};
