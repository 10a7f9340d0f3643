/*
 * Builds the log text for addresses and answer headers; redirect targets pass through the same
 * stripping as plain addresses.
 */
#include "providers/log_redaction.h"

#include <QStringList>

namespace LogRedaction {

QString address(const QUrl &url)
{
    return url.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment).toString();
}

QString headers(const QList<QPair<QByteArray, QByteArray>> &headers)
{
    QStringList lines;
    for (const auto &[name, value] : headers) {
        const bool cookie = name.compare("Set-Cookie", Qt::CaseInsensitive) == 0
                         || name.compare("Set-Cookie2", Qt::CaseInsensitive) == 0;
        // The names are compared without regard to case, so "set-cookie" is dropped too.
        if (cookie)
            continue;
        const QString shown = name.compare("Location", Qt::CaseInsensitive) == 0
                                ? address(QUrl::fromEncoded(value.trimmed()))
                                : QString::fromLatin1(value);
        lines << QString::fromLatin1(name) + QStringLiteral(": ") + shown;
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace LogRedaction
