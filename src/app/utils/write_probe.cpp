#include "utils/write_probe.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>

bool probeWritable(const QString &folder)
{
    // 64 random bits: no one else's file has this name, and none can be put
    // there in advance.
    const quint64 random = QRandomGenerator::system()->generate64();
    const QString name = QStringLiteral("mivra.%1.touch").arg(random, 16, 16, QLatin1Char('0'));
    QFile probe(QDir(folder).filePath(name));
    // NewOnly fails on any existing entry, a link included, instead of opening it.
    if (!probe.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    probe.close();
    return probe.remove();
}

bool isWriteProbeName(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("^mivra\\.[0-9a-f]{16}\\.touch$"));
    return pattern.match(name).hasMatch();
}
