#pragma once

#include <QObject>
#include <QVariant>

// Runs one unpacking on its own thread and event loop; talks to the main side
// only through its two signals (the ports).
class UnzipWorker : public QObject
{
    Q_OBJECT

public:
    explicit UnzipWorker(QString libraryPath) : _libraryPath(std::move(libraryPath)) {}

public slots:
    void runUnzip(const QString &sourceFile, const QString &targetFolder);

signals:
    void progress(double fraction);       // 0..1
    void result(const QVariant &message); // the library's text

private:
    QString _libraryPath;
};
