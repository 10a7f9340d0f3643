#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

// What the stand-in backend serves and which faults it shows, from its
// command line; the addresses come from the build value file the program
// was built with, so both always agree.
struct StandinOptions
{
    QString envFile;
    QString brand = QStringLiteral("ORVO");
    QString packagePath;
    QString imagesFolder;
    QString country = QStringLiteral("DE");
    quint16 cdnPort = 28480;
    QString journalPath;         // JSON lines of what the backend saw; empty: none
    QString rootCertificatePath; // where the test root certificate is copied; empty: not copied

    // Faults.
    int tokenFailures = 0;   // the first N code exchanges are refused
    QString unavailableVin;  // this vehicle's updates answer 503
    qint64 cdnCutAfter = -1; // the first package body is cut after this many bytes
    bool cdnIgnoresRange = false;
    bool cdnWithoutMd5 = false;
    bool logUploadLimit = false; // log uploads answer 503

    QMap<QString, QString> values; // the build values

    // Throws std::runtime_error with a one-line reason.
    static StandinOptions parse(const QStringList &arguments);
    static QMap<QString, QString> readValues(const QString &path);

    QString value(const QString &key) const;
};
