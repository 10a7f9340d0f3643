#pragma once

#include "themes/mivra_image_id.h"

#include <QHash>
#include <QString>

// The pictures of one design system: "images/…" paths belong to the theme
// package, "assets/images/…" paths to the application.
class MivraImages
{
public:
    using Collection = QHash<MivraImageId, QString>;

    explicit MivraImages(const Collection &collection) : _collection(collection) {}
    virtual ~MivraImages() = default;

    const Collection &collection() const { return _collection; }
    QString getDesignDetail(MivraImageId id) const { return _collection.value(id); }

    QString brandLogo() const { return getDesignDetail(MivraImageId::brandLogo); }
    QString welcomePageVehicle() const { return getDesignDetail(MivraImageId::welcomePageVehicle); }
    QString vehiclePlaceHolder() const { return getDesignDetail(MivraImageId::vehiclePlaceHolder); }
    QString loadingSpinner() const { return getDesignDetail(MivraImageId::loadingSpinner); }

    // Where the picture is: a theme resource or a file beside the program.
    static QString resolve(const QString &path);

private:
    const Collection &_collection;
};
