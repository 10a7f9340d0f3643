/*
 * Turns each entry into one compact JSON line, echoes "violation" and "unknown" entries to stderr
 * and appends the line to an optional file, one writer at a time.
 */
#include "standin_journal.h"

#include <QDateTime>
#include <QJsonDocument>

#include <cstdio>
#include <stdexcept>

StandinJournal::StandinJournal(const QString &path) : _file(path)
{
    if (!path.isEmpty() && !_file.open(QIODevice::WriteOnly | QIODevice::Append))
        throw std::runtime_error(("cannot write the journal " + path).toStdString());
}

void StandinJournal::write(const QString &kind, QJsonObject entry)
{
    entry.insert(QStringLiteral("kind"), kind);
    entry.insert(QStringLiteral("time"), QDateTime::currentDateTime().toString(Qt::ISODateWithMs));
    const QByteArray line = QJsonDocument(entry).toJson(QJsonDocument::Compact) + '\n';
    std::lock_guard lock(_mutex);
    if (kind == QLatin1String("violation") || kind == QLatin1String("unknown"))
        std::fprintf(stderr, "stand-in: %s", line.constData());
    // An empty path leaves the file closed, so such a journal still echoes to stderr but stores
    // nothing.
    if (_file.isOpen()) {
        _file.write(line);
        _file.flush();
    }
}
