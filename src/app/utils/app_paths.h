#pragma once

#include <QString>

// The per-user folders the program keeps its files in.
class AppPaths
{
public:
    explicit AppPaths(QString applicationSupport);

    // The platform's application-support folder for this program.
    static AppPaths system();

    const QString &applicationSupport() const { return _applicationSupport; }
    QString data() const;
    QString logs() const;

private:
    QString _applicationSupport;
};
