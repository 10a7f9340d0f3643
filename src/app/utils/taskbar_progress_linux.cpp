/*
 * Tells docks and task bars how far work has come by sending Update signals on the D-Bus session
 * bus. Impl derives the application URI and the object path from the desktop entry when it is
 * built; show() and hide() then pass a property map through send(), which adds the URI and emits
 * the signal. A signal gets no reply, so nothing here learns whether a dock listens.
 */
#include "utils/taskbar_progress.h"

#include "utils/bus_connection.h"

#include <QDBusMessage>

#include <algorithm>

// The launcher-entry signal (com.canonical.Unity.LauncherEntry) that docks
// and task bars on the session bus listen for, naming the desktop entry.
struct TaskbarProgress::Impl
{
    Impl(const QString &entry, const QString &address)
        : appUri(QStringLiteral("application://") + entry + QStringLiteral(".desktop")), path(objectPath(entry)),
          connection(QDBusConnection::SessionBus, address)
    {
    }

    // An entry com.<brand>.mivra sends from /com/<brand>/mivra; other characters than
    // an object path allows become "_".
    static QString objectPath(const QString &entry)
    {
        // Each dot-separated part becomes one path element: "org.my-app" gives "/org/my_app".
        QString path;
        for (const QString &part : entry.split(QLatin1Char('.'), Qt::SkipEmptyParts)) {
            path += QLatin1Char('/');
            for (const QChar c : part)
                path += c.isLetterOrNumber() && c.unicode() < 128 ? c : QLatin1Char('_');
        }
        // An entry without parts would leave an empty path, which is not a valid object path; "/"
        // is.
        return path.isEmpty() ? QStringLiteral("/") : path;
    }

    void send(const QVariantMap &properties) const
    {
        QDBusMessage update = QDBusMessage::createSignal(path, QStringLiteral("com.canonical.Unity.LauncherEntry"),
                                                         QStringLiteral("Update"));
        update << appUri << properties;
        connection.bus().send(update);
    }

    QString appUri;
    QString path;
    BusConnection connection;
};

TaskbarProgress::TaskbarProgress(QString desktopEntry, QString busAddress)
    : _impl(std::make_unique<Impl>(desktopEntry, busAddress))
{
}

TaskbarProgress::~TaskbarProgress() = default;

void TaskbarProgress::show(double fraction)
{
    // A fraction of 1.2 goes out as 1.0.
    _impl->send(
        {{QStringLiteral("progress"), std::clamp(fraction, 0.0, 1.0)}, {QStringLiteral("progress-visible"), true}});
}

void TaskbarProgress::hide()
{
    _impl->send({{QStringLiteral("progress-visible"), false}});
}
