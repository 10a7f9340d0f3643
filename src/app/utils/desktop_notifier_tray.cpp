#include "utils/desktop_notifier.h"

#include "utils/logger.h"

#include <QGuiApplication>
#include <QSystemTrayIcon>

// Windows shows a tray icon's message as a toast, macOS a status item's in its
// notification centre; clicking it counts as choosing it.
struct DesktopNotifier::Impl
{
    QSystemTrayIcon *icon = nullptr;
    bool unavailableLogged = false;
};

DesktopNotifier::DesktopNotifier(QString, QString, QObject *parent) : QObject(parent), _impl(std::make_unique<Impl>())
{
}

DesktopNotifier::~DesktopNotifier() = default;

void DesktopNotifier::notify(const QString &title, const QString &body)
{
    if (!QSystemTrayIcon::isSystemTrayAvailable() || !QSystemTrayIcon::supportsMessages()) {
        if (!_impl->unavailableLogged)
            Logger::get(QStringLiteral("DesktopNotifier")).info(QStringLiteral("No desktop notifications here."));
        _impl->unavailableLogged = true;
        return;
    }
    if (!_impl->icon) {
        _impl->icon = new QSystemTrayIcon(QGuiApplication::windowIcon(), this);
        connect(_impl->icon, &QSystemTrayIcon::messageClicked, this, &DesktopNotifier::activated);
    }
    _impl->icon->show();
    _impl->icon->showMessage(title, body, QGuiApplication::windowIcon());
}
