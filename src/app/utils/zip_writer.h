#pragma once

#include <QFileInfoList>
#include <QString>

// Writes a standard ZIP archive holding the files at its top level under
// their own names, streamed through a small buffer. Throws AppException.
void writeZipArchive(const QString &archivePath, const QFileInfoList &files);
