/*
 * Joins the data and logs folder names to one application-support folder; it creates none of them.
 */
#include "utils/app_paths.h"

#include <QDir>
#include <QStandardPaths>

AppPaths::AppPaths(QString applicationSupport) : _applicationSupport(std::move(applicationSupport)) {}

AppPaths AppPaths::system()
{
    // The path includes the application's name, so that must be set before.
    return AppPaths(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

QString AppPaths::data() const
{
    return _applicationSupport + QDir::separator() + QStringLiteral("data");
}

QString AppPaths::logs() const
{
    return _applicationSupport + QDir::separator() + QStringLiteral("logs");
}
