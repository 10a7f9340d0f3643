#pragma once

#include <QObject>

// The workflow's step and the requests screens exchange about it. Every
// operation notifies, even when the value stays.
class MivraStepperController : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    int currentStep() const { return _currentStep; }
    int totalSteps() const { return _totalSteps; }
    bool cancelRequested() const { return _cancelRequested; }
    bool logoutRequested() const { return _logoutRequested; }
    bool popupShown() const { return _popupShown; }

    void next();
    void previous();
    void restart();
    bool isFirstStep() const { return _currentStep == 0; }
    bool isLastStep() const { return _currentStep + 1 == _totalSteps; }
    void promptToCancel() { setFlag(_cancelRequested, true); }
    void continueProcess() { setFlag(_cancelRequested, false); }
    void promptToLogout() { setFlag(_logoutRequested, true); }
    void showPopup() { setFlag(_popupShown, true); }
    void hidePopup() { setFlag(_popupShown, false); }
    void setCancelRequested(bool value) { setFlag(_cancelRequested, value); }
    void setPopupShown(bool value) { setFlag(_popupShown, value); }

    // A new stepper starts at step 0 with its own step count; nobody is told.
    void reset(int totalSteps);

signals:
    void changed();

private:
    void setFlag(bool &flag, bool value);

    int _currentStep = 0;
    int _totalSteps = 4;
    bool _cancelRequested = false;
    bool _logoutRequested = false;
    bool _popupShown = false;
};
