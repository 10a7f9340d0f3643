#pragma once

#include <QFileInfoList>
#include <QString>

// Writes a standard ZIP archive holding the files at its top level under
// their own names, streamed through a small buffer. The archive is made anew,
// readable by its owner alone from the start; whatever stood at its name (a
// link included) is replaced, never written through. Throws AppException.
void writeZipArchive(const QString &archivePath, const QFileInfoList &files);
