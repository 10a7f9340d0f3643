#pragma once

#include "data/full_updates.h"
#include "data/mivra_session.h"
#include "data/user_info.h"

#include <QByteArray>
#include <QHash>
#include <QObject>

#include <optional>

// What the backend returned for the signed-in account. The loading screens
// set the fields directly; setting them tells nobody.
class MivraUpdatesController : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    std::optional<MivraSession> session;
    QHash<QString, FullUpdates> fullUpdatesByVin;
    // Per VIN: the translation key saying why its updates could not be loaded.
    QHash<QString, QString> vehicleErrors;
    // Per VIN: picture bytes, filled the first time a picture is shown.
    QHash<QString, QByteArray> vehicleImages;
    std::optional<UserInfo> userInfo;

signals:
    void changed();
};
