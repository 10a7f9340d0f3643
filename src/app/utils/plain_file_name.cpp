/*
 * Tests a name for whatever could lead out of its folder, and offers the same test as an
 * exception.
 */
#include "utils/plain_file_name.h"

#include "exceptions/argument_exception.h"

bool isPlainFileName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    // The rules are the same on every system: "a\b" and "C:x" are refused on Linux too.
    for (const QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 0x20)
            return false;
    return true;
}

void requirePlainFileName(const QString &name)
{
    if (!isPlainFileName(name))
        throw ArgumentException(QStringLiteral("The update's file name is not a plain file name: \"%1\".").arg(name));
}
