/*
 * Shows a vehicle's picture from the bytes the updates controller holds under its VIN, or a
 * placeholder when there are none or they do not decode. The bytes are looked up when the widget
 * is built and on setVehicle(), so a picture arriving later appears only after another call.
 */
#include "views/car_image_widget.h"

#include "themes/mivra_images.h"

#include <QPixmap>

CarImageWidget::CarImageWidget(MivraUpdatesController &updates, const ThemeController &theme, int width, QWidget *parent)
    : QLabel(parent), _updates(updates), _theme(theme), _width(width)
{
    setFixedWidth(width);
    setAlignment(Qt::AlignCenter);
    showPicture();
}

void CarImageWidget::setVehicle(const QString &vin, const QString &imageUrl)
{
    Q_UNUSED(imageUrl);
    _vin = vin;
    showPicture();
}

void CarImageWidget::showPicture()
{
    QPixmap picture;
    if (!_vin.isEmpty() && _updates.vehicleImages.contains(_vin))
        picture.loadFromData(_updates.vehicleImages.value(_vin));
    _placeholder = picture.isNull();
    if (_placeholder)
        picture = QPixmap(MivraImages::resolve(_theme.images().vehiclePlaceHolder()));
    // With no placeholder image either, the label keeps what it showed before.
    if (!picture.isNull())
        setPixmap(picture.scaledToWidth(_width, Qt::SmoothTransformation));
}
