#include "main/url_scheme_registration.h"

// The bundle's Info.plist declares the scheme and its icon; nothing to do at run time.
void registerUrlScheme(const QString &, const QString &, const QIcon &) {}
