#pragma once

#include <QString>

// Binds the program's custom URL scheme to this executable for the current
// user, so the browser's sign-in redirect opens it. Failures are logged.
void registerUrlScheme(const QString &scheme, const QString &programPath);
