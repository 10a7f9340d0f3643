/*
 * Downloads vehicle pictures in a coroutine and stores their bytes by VIN in the updates
 * controller. The set of VINs being loaded is the gate: load() enters a VIN before the fetch
 * starts, and fetch() removes it when the request ends, whether or not it succeeded.
 */
#include "controllers/vehicle_image_loader.h"

#include "utils/async.h"

VehicleImageLoader::VehicleImageLoader(MivraUpdatesController &updates, std::shared_ptr<HttpClient> client,
                                       QObject *parent)
    : QObject(parent), _updates(&updates), _client(std::move(client))
{
}

void VehicleImageLoader::load(const QString &vin, const QString &imageUrl)
{
    // An empty stored picture counts as absent, so it can be requested again.
    if (!_client || !_updates || imageUrl.isEmpty() || _loading.contains(vin)
        || !_updates->vehicleImages.value(vin).isEmpty())
        return;
    _loading.insert(vin);
    Async::launch(fetch(vin, imageUrl), QStringLiteral("a vehicle picture")); // finished() tells the outcome
}

QCoro::Task<> VehicleImageLoader::fetch(QString vin, QString imageUrl)
{
    const auto alive = Async::guard(this);
    // The local copy keeps the client alive during the wait, even if this loader is destroyed.
    std::shared_ptr<HttpClient> client = _client;
    // The raw bytes, for this request only; the client's defaults stay as they are.
    HttpRequest request = HttpRequest::get(QUrl(imageUrl)).expect(HttpRequest::ResponseType::bytes);
    QByteArray bytes;
    try {
        auto sending = client->send(std::move(request));
        const HttpResponse response = co_await std::move(sending);
        bytes = response.body;
    } catch (const std::exception &) {
        // A failed request is reported as empty bytes, which finished() passes on as false.
        bytes.clear();
    }
    if (!alive)
        co_return;
    // Removed before finished() is emitted, so a listener can call load() for the same VIN
    // straight away.
    _loading.remove(vin);
    if (!bytes.isEmpty() && _updates)
        _updates->vehicleImages.insert(vin, bytes);
    emit finished(vin, !bytes.isEmpty());
}
