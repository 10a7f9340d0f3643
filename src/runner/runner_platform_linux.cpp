#include "runner_platform.h"

// Standard streams and threads need no preparation here.
void prepareProcess() {}
void finishProcess() {}
