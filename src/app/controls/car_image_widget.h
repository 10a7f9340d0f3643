#pragma once

#include "controllers/mivra_updates_controller.h"
#include "controllers/vehicle_image_loader.h"
#include "controls/picture_label.h"
#include "themes/theme_controller.h"
#include "utils/logger.h"

#include <QByteArray>
#include <QImage>
#include <QPointer>
#include <QSet>

// A vehicle's picture at a given width: the bytes kept for its VIN, fetched
// through the loader when there are none, decoded off the user-interface
// thread. The brand's placeholder shows while the picture loads or decodes,
// and when the address is empty or the picture cannot be had. Screen readers
// see a graphic named after the vehicle; without a vehicle it is decoration.
class CarImageWidget : public PictureLabel
{
    Q_OBJECT

public:
    CarImageWidget(MivraUpdatesController &updates, VehicleImageLoader *loader, const ThemeController &theme, int width,
                   QWidget *parent = nullptr);

    // The name is what screen readers hear for the picture (brand and model).
    void setVehicle(const QString &vin, const QString &imageUrl, const QString &name);
    bool showsPlaceholder() const { return _placeholder; }
    // Fetching or decoding.
    bool isLoading() const { return _waiting || _decoding; }

private:
    void onLoaded(const QString &vin, bool loaded);
    void showBytes();
    QCoro::Task<> decode(QByteArray bytes, quint64 generation);
    void showPlaceholder();

    MivraUpdatesController &_updates;
    QPointer<VehicleImageLoader> _loader;
    const ThemeController &_theme;
    Logger &_logger;
    int _width;
    QString _vin;
    QString _imageUrl;
    // VINs this widget asked for: a picture is requested once while the widget lives.
    QSet<QString> _requested;
    QByteArray _shownBytes;
    quint64 _generation = 0;
    bool _placeholder = true;
    bool _waiting = false;
    bool _decoding = false;
};
