#include "main/url_scheme_registration.h"

#include "exceptions/app_exception.h"
#include "utils/atomic_file.h"
#include "utils/logger.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>

namespace {

constexpr QFileDevice::Permissions kReadable = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                             | QFileDevice::ReadOther;

// The icon as the desktop's icon theme finds it by the scheme's name.
void installIcon(const QString &scheme, const QIcon &icon)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                         + QStringLiteral("/icons/hicolor/256x256/apps");
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!icon.pixmap(256, 256).save(&buffer, "PNG"))
        throw AppException(QStringLiteral("The icon cannot be written as PNG."));
    QDir().mkpath(folder);
    writeFileAtomically(QDir(folder).filePath(scheme + QStringLiteral(".png")), png, kReadable);
}

// The program's path as the first word of the entry's Exec value. Without
// reserved characters it goes as it is: xdg-open (xdg-utils 1.1), which
// browsers such as Chromium use for unknown schemes, runs no quoted path.
// Otherwise it is quoted, with \ before " ` $ and \ inside the quotes; then
// every backslash is doubled for the value's own escapes. A literal % is %%.
QString execProgram(const QString &path)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    QString program = path;
    if (std::any_of(path.cbegin(), path.cend(), [](QChar c) { return reserved.contains(c); })) {
        QString quoted;
        for (const QChar c : path) {
            if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
                quoted += QLatin1Char('\\');
            quoted += c;
        }
        program = QLatin1Char('"') + quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\")) + QLatin1Char('"');
    }
    return program.replace(QLatin1Char('%'), QStringLiteral("%%"));
}

// The entry a package installs with the program: <prefix>/share/applications
// beside <prefix>/lib/<folder>/<program>.
QString installedDesktopEntry(const QString &scheme, const QString &programPath)
{
    const QString entry = QDir(QFileInfo(programPath).absolutePath())
                              .absoluteFilePath(QStringLiteral("../../share/applications/") + scheme
                                                + QStringLiteral(".desktop"));
    return QFileInfo(entry).isFile() ? QDir::cleanPath(entry) : QString();
}

} // namespace

void registerUrlScheme(const QString &scheme, const QString &programPath, const QIcon &icon)
{
    Logger &logger = Logger::get(QStringLiteral("Main"));
    // Installed from a package, the system's entry is the handler: the user's
    // folder gets none that would hide it.
    if (const QString installed = installedDesktopEntry(scheme, programPath); !installed.isEmpty()) {
        logger.info(QStringLiteral("The installed desktop entry handles %1: %2").arg(scheme, installed));
        return;
    }
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
    const QString entry = scheme + QStringLiteral(".desktop");
    try {
        installIcon(scheme, icon);
        QDir().mkpath(folder);
        writeFileAtomically(QDir(folder).filePath(entry),
                            QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2 %u\nIcon=%1\n"
                                           "NoDisplay=true\nMimeType=x-scheme-handler/%1;\n")
                                .arg(scheme, execProgram(programPath))
                                .toUtf8(),
                            kReadable);
    } catch (const std::exception &e) {
        logger.warning(QStringLiteral("Cannot register the URL scheme ") + scheme, LogError(e));
        return;
    }
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgMime.isEmpty())
        return;
    // Runs beside the start-up, which does not wait for it.
    auto *process = new QProcess(QCoreApplication::instance());
    QObject::connect(process, &QProcess::finished, process,
                     [process, entry, scheme](int code, QProcess::ExitStatus status) {
                         if (status != QProcess::NormalExit || code != 0)
                             Logger::get(QStringLiteral("Main"))
                                 .warning(QStringLiteral("xdg-mime could not make %1 the handler of %2.")
                                              .arg(entry, scheme));
                         process->deleteLater();
                     });
    QObject::connect(process, &QProcess::errorOccurred, process, [process](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            process->deleteLater();
    });
    process->start(xdgMime, {QStringLiteral("default"), entry, QStringLiteral("x-scheme-handler/") + scheme});
}
