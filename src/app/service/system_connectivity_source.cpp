/*
 * Turns Qt's network information into a ConnectivityKind. The constructor loads a backend once and
 * turns its two change signals into connectivityChanged, while checkConnectivity answers on
 * demand. Both take the answer from current(), so a pushed and an asked value follow the same
 * mapping.
 */
#include "service/system_connectivity_source.h"

#include "exceptions/app_exception.h"

#include <QNetworkInformation>

SystemConnectivitySource::SystemConnectivitySource(QObject *parent) : ConnectivitySource(parent)
{
    if (QNetworkInformation::loadBackendByName(QStringLiteral("networkmanager"))
        || QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
        _information = QNetworkInformation::instance();
    // Without a backend nothing is connected: no change is ever signalled, and checkConnectivity
    // throws.
    if (!_information)
        return;
    auto changed = [this] { emit connectivityChanged(current()); };
    connect(_information, &QNetworkInformation::reachabilityChanged, this, changed);
    connect(_information, &QNetworkInformation::transportMediumChanged, this, changed);
}

// Needs _information to be set; both callers make sure of it.
ConnectivityKind SystemConnectivitySource::current() const
{
    // Reachability goes first, so a cable that leads nowhere counts as none and not as ethernet.
    if (_information->reachability() == QNetworkInformation::Reachability::Disconnected)
        return ConnectivityKind::none;
    switch (_information->transportMedium()) {
    case QNetworkInformation::TransportMedium::Ethernet: return ConnectivityKind::ethernet;
    case QNetworkInformation::TransportMedium::WiFi: return ConnectivityKind::wifi;
    case QNetworkInformation::TransportMedium::Cellular: return ConnectivityKind::mobile;
    case QNetworkInformation::TransportMedium::Bluetooth: return ConnectivityKind::bluetooth;
    case QNetworkInformation::TransportMedium::Unknown: break;
    }
    return ConnectivityKind::other;
}

QCoro::Task<ConnectivityKind> SystemConnectivitySource::checkConnectivity()
{
    if (!_information)
        throw AppException(QStringLiteral("No network information backend is available."));
    co_return current();
}
