#pragma once

#include <QFile>
#include <QJsonObject>

#include <mutex>

// What the backend saw, one JSON object a line, written at once (the test
// reads the file while the backend runs). Thread-safe.
class StandinJournal
{
public:
    explicit StandinJournal(const QString &path);

    void write(const QString &kind, QJsonObject entry);

private:
    std::mutex _mutex;
    QFile _file;
};
