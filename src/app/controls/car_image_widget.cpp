/*
 * Shows a vehicle picture that can need two asynchronous steps, a fetch through the loader and a
 * decode on a worker thread, with the placeholder up until a decode succeeds. Bytes already in the
 * shared vehicleImages map take setVehicle straight to showBytes; otherwise onLoaded gets there
 * once the loader reports. _vin and _waiting filter those reports, and _generation discards a
 * decode that a later vehicle or picture has overtaken.
 */
#include "controls/car_image_widget.h"

#include "themes/mivra_images.h"
#include "utils/async.h"

#include <QCoro/QCoroFuture>
#include <QPixmap>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// The pictures and the placeholder are drawn 452 × 212.
int heightFor(int width)
{
    // Integer division rounded up: a width of 100 gives (21200 + 451) / 452 = 47, where plain
    // division would give 46.
    return (width * 212 + 451) / 452;
}

} // namespace

CarImageWidget::CarImageWidget(MivraUpdatesController &updates, VehicleImageLoader *loader,
                               const ThemeController &theme, int width, QWidget *parent)
    : PictureLabel(parent), _updates(updates), _loader(loader), _theme(theme),
      _logger(Logger::get(QStringLiteral("CarImageWidget"))), _width(width)
{
    setObjectName(QStringLiteral("carImage"));
    setFixedSize(width, heightFor(width));
    setAlignment(Qt::AlignCenter);
    if (_loader)
        connect(_loader, &VehicleImageLoader::finished, this, &CarImageWidget::onLoaded);
    showPlaceholder();
}

void CarImageWidget::setVehicle(const QString &vin, const QString &imageUrl, const QString &name)
{
    if (name != accessibleName())
        setAccessibleName(name);
    const QByteArray kept = _updates.vehicleImages.value(vin);
    if (vin == _vin && imageUrl == _imageUrl) {
        // The same vehicle: only bytes kept meanwhile change the picture.
        if (!kept.isEmpty() && kept != _shownBytes)
            showBytes();
        return;
    }
    _vin = vin;
    _imageUrl = imageUrl;
    _waiting = false;
    _decoding = false;
    // A decode still running for the previous vehicle now fails its generation check and cannot
    // paint over this one.
    ++_generation;
    _shownBytes.clear();
    showPlaceholder();
    if (!kept.isEmpty()) {
        showBytes();
        return;
    }
    if (vin.isEmpty() || imageUrl.isEmpty() || !_loader || _requested.contains(vin))
        return;
    _requested.insert(vin);
    // Set before load(), so that onLoaded also accepts a report that comes during the call.
    _waiting = true;
    _loader->load(vin, imageUrl);
    if (!_loader->isLoading(vin)) // nothing to fetch with
        _waiting = false;
}

void CarImageWidget::onLoaded(const QString &vin, bool loaded)
{
    if (vin != _vin || !_waiting)
        return;
    _waiting = false;
    if (!loaded) {
        _logger.warning(QStringLiteral("Error retrieving vehicle image."));
        showPlaceholder();
        return;
    }
    showBytes();
}

void CarImageWidget::showBytes()
{
    const QByteArray bytes = _updates.vehicleImages.value(_vin);
    // Recorded before the decode, so that setVehicle with the same bytes does not start another,
    // even when they prove unreadable.
    _shownBytes = bytes;
    showPlaceholder();
    _decoding = true;
    Async::launch(decode(bytes, ++_generation),
                  QStringLiteral("decoding a vehicle picture")); // the placeholder shows meanwhile
}

QCoro::Task<> CarImageWidget::decode(QByteArray bytes, quint64 generation)
{
    const auto alive = Async::guard(this);
    // Read before the worker starts, as widgets belong to the user-interface thread. A width of
    // 200 at a ratio of 1.5 asks for 300 pixels.
    const int width = qRound(_width * devicePixelRatioF());
    auto decoding = QtConcurrent::run([bytes, width] {
        QImage image;
        if (image.loadFromData(bytes))
            image = image.scaledToWidth(width, Qt::SmoothTransformation);
        return image;
    });
    const QImage image = co_await std::move(decoding);
    // The widget may have been destroyed during the wait, so alive is tested before a member is
    // read.
    if (!alive || generation != _generation)
        co_return;
    _decoding = false;
    if (image.isNull()) {
        showPlaceholder();
        co_return;
    }
    QPixmap picture = QPixmap::fromImage(image);
    picture.setDevicePixelRatio(devicePixelRatioF());
    setPixmap(picture);
    _placeholder = false;
}

void CarImageWidget::showPlaceholder()
{
    _placeholder = true;
    QPixmap picture(MivraImages::resolve(_theme.images().vehiclePlaceHolder()));
    if (!picture.isNull())
        setPixmap(picture.scaledToWidth(_width, Qt::SmoothTransformation));
    else
        clear();
}
