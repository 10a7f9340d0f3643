#pragma once

#include <QObject>
#include <QVariant>

// Runs one unpacking on its own thread and event loop, followed by the read
// back of what was written when asked for; talks to the main side only
// through its signals (the ports).
class UnzipWorker : public QObject
{
    Q_OBJECT

public:
    explicit UnzipWorker(QString libraryPath) : _libraryPath(std::move(libraryPath)) {}

public slots:
    void runUnzip(const QString &sourceFile, const QString &targetFolder, bool readBack);

signals:
    void progress(double fraction); // 0..1 of the current stage
    // Every file is on the stick; the read back begins and progress starts again.
    void checking();
    void result(const QVariant &message); // the library's text

private:
    QString _libraryPath;
};
