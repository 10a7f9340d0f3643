#pragma once

#include "controllers/mivra_updates_controller.h"
#include "service/integration_service/integration_service.h"
#include "utils/logger.h"

#include <QCoro/QCoroTask>
#include <QPointer>

#include <memory>
#include <optional>
#include <utility>

// The engineering page's two searches: opens an engineering session and reads
// its vehicles' updates one after the other. The results go into the updates
// controller at the end; a failed search leaves it empty.
class EngineeringSessionLoader
{
public:
    EngineeringSessionLoader(std::shared_ptr<IntegrationService> service, Logger &logger);

    // A customer's vehicles: a vehicle whose updates fail carries a message
    // instead. False when no session opened.
    QCoro::Task<bool> loadByGcid(QString gcid, QString engineeringUserId, QString region,
                                 QPointer<MivraUpdatesController> updates);
    // An application number's package for each vehicle of its session, newest
    // update first. False when the session or any vehicle's updates fail.
    QCoro::Task<bool> loadByApplicationNumber(QString applicationNumber, QString engineeringUserId, QString region,
                                              QPointer<MivraUpdatesController> updates);

    // The ordering key of an update's name: its last blank-separated word read
    // as two whole numbers joined by "-" ("... 2023-12" → 2023, 12); none when
    // the name lacks that form.
    static std::optional<std::pair<qint64, qint64>> orderingKey(const QString &name);
    // Every list newest first (first number, then second, both descending);
    // none when any name lacks the form.
    static std::optional<QHash<QString, FullUpdates>> newestFirst(const QHash<QString, FullUpdates> &updatesByVin);

private:
    static void store(MivraUpdatesController &updates, std::optional<MivraSession> session,
                      QHash<QString, FullUpdates> updatesByVin, QHash<QString, QString> errors);

    std::shared_ptr<IntegrationService> _service;
    Logger &_logger;
};
