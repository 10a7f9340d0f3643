#pragma once

#include <exception>

// Reports an error that escaped every handler: SEVERE on "Main" as
// "Uncaught error." with the error and its trace.
void reportUncaughtError(std::exception_ptr error);
