/*
 * Declares the abstract interface for opening sessions, fetching updates and deleting sessions,
 * all as coroutines. Parameters are taken by value so that each coroutine holds its own copies
 * while it is suspended; references could dangle by then.
 */
#pragma once

#include "data/engineering_session_type.h"
#include "data/full_updates.h"
#include "data/mivra_session.h"

#include <QCoro/QCoroTask>

#include <optional>

// What the screens ask of the integration backend.
class IntegrationService
{
public:
    virtual ~IntegrationService() = default;

    // None on a failure other than "no such customer" (NoResultsException).
    virtual QCoro::Task<std::optional<MivraSession>> openSession(QString gcid, QString hub, QString token) = 0;
    // The result is not optional, so an implementation has to report a failure or an unknown VIN
    // by throwing.
    virtual QCoro::Task<FullUpdates> getUpdatesByVin(QString gcid, QString token, QString sessionId, QString vin) = 0;
    virtual QCoro::Task<> deleteSessionById(QString sessionId) = 0;
    // The type decides how customerId is to be read.
    virtual QCoro::Task<std::optional<MivraSession>> openEngineeringSession(QString customerId,
                                                                            QString engineeringUserId, QString region,
                                                                            EngineeringSessionType type) = 0;
    virtual QCoro::Task<FullUpdates> getEngineeringUpdatesByVin(QString customerId, QString sessionId, QString vin) = 0;
    virtual QCoro::Task<FullUpdates> getEngineeringUpdatesByApplicationNumber(QString sessionId,
                                                                              QString applicationNumber) = 0;
};
