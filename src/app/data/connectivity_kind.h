#pragma once

#include <QString>

// The kind of network connection the operating system reports.
enum class ConnectivityKind { wifi, ethernet, mobile, vpn, bluetooth, other, none };

QString connectivityKindName(ConnectivityKind kind);
