#pragma once

#include <QObject>

// Lets the caller of a request cancel it, or hold and resume a streamed body.
class HttpTransferControl : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    void cancel()
    {
        if (_cancelled)
            return;
        _cancelled = true;
        emit cancelRequested();
    }
    bool isCancelled() const { return _cancelled; }

    // While paused no body bytes are taken from the connection; with a read
    // buffer limit the sender is held back as well.
    void pause() { _paused = true; }
    void resume()
    {
        if (!_paused)
            return;
        _paused = false;
        if (!_held)
            emit resumed();
    }
    // The receiver's own hold (its disk is behind), apart from the user's pause.
    void setHeld(bool held)
    {
        if (held == _held)
            return;
        _held = held;
        if (!_held && !_paused)
            emit resumed();
    }
    bool isPaused() const { return _paused || _held; }

signals:
    void cancelRequested();
    void resumed();

private:
    bool _cancelled = false;
    bool _paused = false;
    bool _held = false;
};
