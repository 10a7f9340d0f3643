#pragma once

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// Whole-file reads and writes for test set-ups; an unreadable file reads empty.
inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// Every file below a folder, by relative path, with its bytes.
inline QMap<QString, QByteArray> filesBelow(const QString &folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(folder).relativeFilePath(path), readFile(path));
    }
    return files;
}

// The package unpacked by bsdtar, as the reference of what the stick must hold.
inline QMap<QString, QByteArray> referenceContent(const QString &package)
{
    QTemporaryDir out;
    QProcess::execute(QStringLiteral("bsdtar"), {QStringLiteral("-xf"), package, QStringLiteral("-C"), out.path()});
    return filesBelow(out.path());
}
