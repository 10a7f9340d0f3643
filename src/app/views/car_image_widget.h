#pragma once

#include "controllers/mivra_updates_controller.h"
#include "themes/theme_controller.h"

#include <QLabel>

// A vehicle's picture at a given width: the bytes kept for its VIN, else the
// brand's placeholder.
class CarImageWidget : public QLabel
{
    Q_OBJECT

public:
    CarImageWidget(MivraUpdatesController &updates, const ThemeController &theme, int width, QWidget *parent = nullptr);

    void setVehicle(const QString &vin, const QString &imageUrl);
    bool showsPlaceholder() const { return _placeholder; }

private:
    void showPicture();

    MivraUpdatesController &_updates;
    const ThemeController &_theme;
    int _width;
    QString _vin;
    bool _placeholder = true;
};
