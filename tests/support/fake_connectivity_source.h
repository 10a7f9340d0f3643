#pragma once

#include "exceptions/app_exception.h"
#include "service/connectivity_source.h"

// A connectivity source the test steers: the answer to the first question,
// and changes emitted by hand.
class FakeConnectivitySource : public ConnectivitySource
{
public:
    QCoro::Task<ConnectivityKind> checkConnectivity() override
    {
        if (failing)
            throw AppException(QStringLiteral("no backend"));
        co_return current;
    }
    ConnectivityKind current = ConnectivityKind::wifi;
    bool failing = false;
};
