/*
 * Groups the update files with their vehicle data, storage type and head unit in one value that
 * changes only by assignment as a whole. The accessors return references into the object, which
 * must outlive their use.
 */
#pragma once

#include "data/full_update.h"
#include "data/head_unit.h"
#include "data/zun.h"

#include <QList>

// Everything needed to download and install one vehicle's update.
class FullUpdates
{
public:
    FullUpdates() = default;
    FullUpdates(Zun zun, QList<FullUpdate> fullUpdates, QString fileStorageType, HeadUnit headUnit);

    // Throws DecodingException also for a head-unit name that is not in the table.
    static FullUpdates fromJson(const QJsonObject &json);
    QByteArray toJson() const;
    QString toString() const;

    const Zun &zun() const { return _zun; }
    const QList<FullUpdate> &fullUpdates() const { return _fullUpdates; }
    const QString &fileStorageType() const { return _fileStorageType; }
    HeadUnit headUnit() const { return _headUnit; }

    bool operator==(const FullUpdates &) const = default;

private:
    Zun _zun;
    QList<FullUpdate> _fullUpdates;
    QString _fileStorageType;
    HeadUnit _headUnit = HeadUnit::unknown;
};
