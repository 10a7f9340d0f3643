#pragma once

#include "controllers/mivra_updates_controller.h"
#include "data/auth_token.h"
#include "service/integration_service/integration_service.h"
#include "utils/logger.h"

#include <QCoro/QCoroTask>
#include <QPointer>

#include <memory>

// Loads the signed-in account after sign-in: opens a session, then reads each
// vehicle's updates one after the other, turning per-vehicle failures into
// message keys. The results go into the updates controller only at the end.
class AccountLoader
{
public:
    enum class Result { loaded, noResults, failed };

    AccountLoader(std::shared_ptr<IntegrationService> service, Logger &logger);

    QCoro::Task<Result> load(AuthToken token, QPointer<MivraUpdatesController> updates);

    // The message key for an invalid-response failure's text.
    static QString invalidResponseKey(const QString &message);

private:
    std::shared_ptr<IntegrationService> _service;
    Logger &_logger;
};
