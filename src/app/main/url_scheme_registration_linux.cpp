#include "main/url_scheme_registration.h"

#include "utils/atomic_file.h"
#include "utils/logger.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>

void registerUrlScheme(const QString &scheme, const QString &programPath)
{
    Logger &logger = Logger::get(QStringLiteral("Main"));
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
    const QString entry = scheme + QStringLiteral(".desktop");
    try {
        QDir().mkpath(folder);
        QString quoted = programPath;
        quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
        writeFileAtomically(QDir(folder).filePath(entry),
                            QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=\"%2\" %u\nNoDisplay=true\n"
                                           "MimeType=x-scheme-handler/%1;\n")
                                .arg(scheme, quoted)
                                .toUtf8(),
                            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                | QFileDevice::ReadOther);
    } catch (const std::exception &e) {
        logger.warning(QStringLiteral("Cannot register the URL scheme ") + scheme, LogError(e));
        return;
    }
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgMime.isEmpty())
        return;
    const int code = QProcess::execute(xdgMime, {QStringLiteral("default"), entry,
                                                 QStringLiteral("x-scheme-handler/") + scheme});
    if (code != 0)
        logger.warning(QStringLiteral("xdg-mime could not make %1 the handler of %2.").arg(entry, scheme));
}
