#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

// Writes `content` to the file `folders…/fileName` below `root`, creating the
// missing folders, replacing an earlier file and flushing it to the device,
// then reads it back past the memory cache. Nothing below `root` is reached
// through a link: a link anywhere on the way (or as the file itself) fails
// the write. Throws AppException, StickDataException when the device gives
// back other bytes.
void writeFileWithoutFollowingLinks(const QString &root, const QStringList &folders, const QString &fileName,
                                    const QByteArray &content);

// Opens `file` on `path` for appending without following a link at that name,
// creating the file with `permissions` when missing and setting them on one
// that has others. Anything but a regular file (a link, a folder, a pipe) is
// refused: false, with the reason in `error`.
bool openForAppendWithoutFollowingLinks(QFile &file, const QString &path, QFileDevice::Permissions permissions,
                                        QString *error);
