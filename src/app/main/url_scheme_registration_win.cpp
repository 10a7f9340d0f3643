/*
 * Writes the per-user registry entries through which Windows opens links of the scheme with this
 * program.
 */
#include "main/url_scheme_registration.h"

#include <QDir>
#include <QSettings>

// The icon of a scheme handler is the executable's own.
void registerUrlScheme(const QString &scheme, const QString &programPath, const QIcon &)
{
    QSettings classes(QStringLiteral("HKEY_CURRENT_USER\\SOFTWARE\\Classes"), QSettings::NativeFormat);
    const QString capitalised = scheme.left(1).toUpper() + scheme.mid(1);
    classes.setValue(scheme + QStringLiteral("/Default"), QStringLiteral("URL:") + capitalised);
    classes.setValue(scheme + QStringLiteral("/URL Protocol"), QString());
    // Both arguments are filled in one pass, so the inserted %1 stays as text for Windows to
    // replace with the link.
    classes.setValue(scheme + QStringLiteral("/shell/open/command/Default"),
                     QStringLiteral("\"%1\" \"%2\"").arg(QDir::toNativeSeparators(programPath), QStringLiteral("%1")));
}
