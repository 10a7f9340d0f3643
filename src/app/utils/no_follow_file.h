#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Writes `content` to the file `folders…/fileName` below `root`, creating the
// missing folders, replacing an earlier file and flushing it to the device.
// Nothing below `root` is reached through a link: a link anywhere on the way
// (or as the file itself) fails the write. Throws AppException.
void writeFileWithoutFollowingLinks(const QString &root, const QStringList &folders, const QString &fileName,
                                    const QByteArray &content);
