#pragma once

#include <QString>

// A name that can only name a file inside the folder it is joined to: not
// empty, no separators, not "." or "..", no drive, no control characters.
bool isPlainFileName(const QString &name);

// Throws ArgumentException with a clear text when the name is not plain.
void requirePlainFileName(const QString &name);
