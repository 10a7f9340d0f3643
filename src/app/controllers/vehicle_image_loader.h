#pragma once

#include "controllers/mivra_updates_controller.h"
#include "providers/http_client.h"

#include <QObject>
#include <QPointer>
#include <QSet>

#include <memory>

// Fetches vehicle pictures through the program's HTTP client and keeps their
// bytes in MivraUpdatesController::vehicleImages, so each picture crosses the
// network once per run. A picture already on its way is not asked for again;
// one that failed is fetched anew by the next request.
class VehicleImageLoader : public QObject
{
    Q_OBJECT

public:
    VehicleImageLoader(MivraUpdatesController &updates, std::shared_ptr<HttpClient> client, QObject *parent = nullptr);

    // Starts fetching the picture unless its bytes are kept or on their way.
    // Nothing happens for an empty address or without a client.
    void load(const QString &vin, const QString &imageUrl);
    bool isLoading(const QString &vin) const { return _loading.contains(vin); }

signals:
    // The fetch for the VIN ended; on success its bytes are kept.
    void finished(const QString &vin, bool loaded);

private:
    QCoro::Task<> fetch(QString vin, QString imageUrl);

    QPointer<MivraUpdatesController> _updates;
    std::shared_ptr<HttpClient> _client;
    QSet<QString> _loading;
};
