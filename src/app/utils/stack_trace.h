#pragma once

#include <QString>

// The calling thread's stack, one frame a line, innermost first.
QString currentStackTrace(int skipFrames = 1);

// Readable name of a C++ type (typeid(...).name()).
QString demangledTypeName(const char *mangled);
