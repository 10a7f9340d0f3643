#pragma once

#include <QtGlobal>

// Entry point of the application library; the runner calls it with its arguments.
Q_DECL_EXPORT int runApp(int argc, char **argv);
