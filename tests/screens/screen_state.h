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
QList<ScreenState> downloadStates();
