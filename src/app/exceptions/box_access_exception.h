#pragma once

#include "exceptions/box_store_exception.h"

// A box's file is there but cannot be read (no permission, a folder in its
// place). Unlike damaged content it is never set aside: only the user can
// mend it.
class BoxAccessException : public BoxStoreException
{
public:
    BoxAccessException(QString path, const QString &reason)
        : BoxStoreException(QStringLiteral("Cannot read %1: %2").arg(path, reason)), _path(std::move(path))
    {
    }

    const QString &path() const { return _path; }

private:
    QString _path;
};
