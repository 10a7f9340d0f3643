#pragma once

#include "main/main_window.h"

#include <QApplication>
#include <QStringList>

// Names the application for its settings and folders; before anything else.
Q_DECL_EXPORT void prepareApplication();

// Runs the start-up sequence in the runner's window and then the event loop;
// answers the process's exit code.
Q_DECL_EXPORT int runApp(QApplication &application, MainWindow &window, const QStringList &arguments);
