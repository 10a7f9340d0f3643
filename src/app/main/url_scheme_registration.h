#pragma once

#include <QIcon>
#include <QString>

// Binds the program's custom URL scheme to this executable for the current
// user, so the browser's sign-in redirect opens it; where the binding is a
// desktop entry, the entry shows the program's icon. Failures are logged.
void registerUrlScheme(const QString &scheme, const QString &programPath, const QIcon &icon);
