/*
 * Provides empty process hooks so main() can call them on macOS too.
 */
#include "runner_platform.h"

void prepareProcess() {}
void finishProcess() {}
