#pragma once

#include <QObject>

// Whether a button is enabled and whether it is shown; the owning screen
// changes it, the button follows.
class MivraButtonController : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    bool isEnabled() const { return _isEnabled; }
    bool isHidden() const { return _isHidden; }

    void enable() { set(_isEnabled, true); }
    void disable() { set(_isEnabled, false); }
    void show() { set(_isHidden, false); }
    void hide() { set(_isHidden, true); }

signals:
    void changed();

private:
    void set(bool &field, bool value)
    {
        field = value;
        emit changed();
    }

    bool _isEnabled = true;
    bool _isHidden = false;
};
