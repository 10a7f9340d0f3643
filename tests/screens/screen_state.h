#pragma once

#include "screen_context.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

// One picture of a page: the page made on a fresh context, then whatever
// brings it into the state (clicks, data), then the shot.
struct ScreenState
{
    QString name;
    std::function<QWidget *(ScreenContext &)> make;
    std::function<void(ScreenContext &, QWidget *page)> prepare;
};

QList<ScreenState> welcomeStates();
QList<ScreenState> homeStates();
// The settings and help panels.
QList<ScreenState> panelStates();
QList<ScreenState> stepStates();
QList<ScreenState> completedStates();
// The engineering page and the engineering home page.
QList<ScreenState> engineeringStates();

// The local account, loaded as after a sign-in.
void loadLocalAccount(ScreenContext &screens);
QList<ScreenState> downloadStates();
// The keyboard's focus on each kind of control.
QList<ScreenState> focusStates();
