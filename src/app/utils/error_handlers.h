#pragma once

// Sends errors that surface outside any handler to the "Main" log: the
// toolkit's critical and fatal messages (after their usual output), and
// exceptions that reach the end of the main context (before termination).
void installErrorHandlers();
