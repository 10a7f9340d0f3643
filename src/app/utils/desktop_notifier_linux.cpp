/*
 * Shows desktop messages through the session bus and turns a click on one into the notifier's
 * activated() signal. The constructor subscribes to the server's signals before a message can be
 * sent; notify() then sends without waiting. The id in each valid reply goes into the listener's
 * set, which decides whether a later signal concerns this program. Closing a message takes its id
 * out again.
 */
#include "utils/desktop_notifier.h"

#include "utils/bus_connection.h"
#include "utils/logger.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QSet>

// org.freedesktop.Notifications on the session bus, with the "default"
// action: the server reports a click on the message as ActionInvoked.
namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
constexpr int kCallTimeoutMs = 10'000;

// Receives the server's signals; only messages of this program count.
class NotificationListener : public QObject
{
    Q_OBJECT

public:
    explicit NotificationListener(DesktopNotifier *owner) : QObject(owner), _owner(owner) {}

    // Ids from valid replies whose messages have not been reported closed; notify() fills it,
    // onClosed() empties it.
    QSet<uint> shown;

public slots:
    // The signal arrives for other programs' messages too, so the id is checked before the action.
    void onActionInvoked(uint id, const QString &action)
    {
        if (shown.contains(id) && action == QLatin1String("default"))
            emit _owner->activated();
    }
    void onClosed(uint id, uint) { shown.remove(id); }

private:
    DesktopNotifier *_owner;
};

} // namespace

struct DesktopNotifier::Impl
{
    Impl(QString entry, const QString &address)
        : desktopEntry(std::move(entry)), connection(QDBusConnection::SessionBus, address)
    {
    }

    QString desktopEntry;
    BusConnection connection;
    NotificationListener *listener = nullptr;
    // Stays set after the first failed call, so later failures add no log lines.
    bool unavailableLogged = false;
};

DesktopNotifier::DesktopNotifier(QString desktopEntry, QString busAddress, QObject *parent)
    : QObject(parent), _impl(std::make_unique<Impl>(std::move(desktopEntry), busAddress))
{
    _impl->listener = new NotificationListener(this);
    QDBusConnection bus = _impl->connection.bus();
    bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), _impl->listener,
                SLOT(onActionInvoked(uint, QString)));
    bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), _impl->listener,
                SLOT(onClosed(uint, uint)));
}

DesktopNotifier::~DesktopNotifier() = default;

void DesktopNotifier::notify(const QString &title, const QString &body)
{
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    // The uint 0 replaces no earlier message and -1 leaves the display time to the server. Actions
    // are pairs of key and label, so "default" is the key that comes back in ActionInvoked.
    call << title << uint(0) << _impl->desktopEntry << title << body << QStringList{QStringLiteral("default"), title}
         << QVariantMap{{QStringLiteral("desktop-entry"), _impl->desktopEntry}} << int(-1);
    auto *watcher = new QDBusPendingCallWatcher(_impl->connection.bus().asyncCall(call, kCallTimeoutMs), this);
    // With this as context, the callback is dropped once the notifier is gone.
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
        watcher->deleteLater();
        // The reply is typed as one uint; an error or a different signature makes it invalid.
        const QDBusPendingReply<uint> reply = *watcher;
        if (reply.isValid()) {
            _impl->listener->shown.insert(reply.value());
        } else if (!_impl->unavailableLogged) {
            _impl->unavailableLogged = true;
            Logger::get(QStringLiteral("DesktopNotifier"))
                .info(QStringLiteral("No desktop notifications: ") + reply.error().message());
        }
    });
}

#include "desktop_notifier_linux.moc"
