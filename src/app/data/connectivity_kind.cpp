/*
 * Maps each connection kind to a fixed lower-case name.
 */
#include "data/connectivity_kind.h"

QString connectivityKindName(ConnectivityKind kind)
{
    switch (kind) {
    case ConnectivityKind::wifi: return QStringLiteral("wifi");
    case ConnectivityKind::ethernet: return QStringLiteral("ethernet");
    case ConnectivityKind::mobile: return QStringLiteral("mobile");
    case ConnectivityKind::vpn: return QStringLiteral("vpn");
    case ConnectivityKind::bluetooth: return QStringLiteral("bluetooth");
    case ConnectivityKind::other: return QStringLiteral("other");
    case ConnectivityKind::none: return QStringLiteral("none");
    }
    // Reached only by a value outside the enumerators; with no default case, a compiler can still
    // warn when a new kind is left out.
    return QStringLiteral("other");
}
