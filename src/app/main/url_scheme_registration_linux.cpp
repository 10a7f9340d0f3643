#include "main/url_scheme_registration.h"

#include "utils/atomic_file.h"
#include "utils/logger.h"

#include <QCoreApplication>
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
    // Runs beside the start-up, which does not wait for it.
    auto *process = new QProcess(QCoreApplication::instance());
    QObject::connect(process, &QProcess::finished, process, [process, entry, scheme](int code, QProcess::ExitStatus status) {
        if (status != QProcess::NormalExit || code != 0)
            Logger::get(QStringLiteral("Main"))
                .warning(QStringLiteral("xdg-mime could not make %1 the handler of %2.").arg(entry, scheme));
        process->deleteLater();
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [process](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            process->deleteLater();
    });
    process->start(xdgMime, {QStringLiteral("default"), entry, QStringLiteral("x-scheme-handler/") + scheme});
}
