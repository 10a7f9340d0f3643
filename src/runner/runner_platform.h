#pragma once

// What the runner does for the process beyond hosting the application:
// on Windows a console for diagnostics and COM for the thread.
void prepareProcess();
void finishProcess();
