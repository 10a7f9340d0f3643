#pragma once

#include <QCoro/QCoroTask>
#include <QUrl>

#include <functional>

// Answers whether the network is up; the downloader asks before a retry.
using ConnectivityProbe = std::function<QCoro::Task<bool>()>;

// One plain GET to the address with a client of default settings: any answer
// counts as connected, any failure as not.
QCoro::Task<bool> probeConnectivity(QUrl address);
