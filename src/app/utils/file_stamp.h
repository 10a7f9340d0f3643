#pragma once

#include <QString>

#include <optional>

// A file's size and modification time: what changes when anyone writes to it.
struct FileStamp
{
    qint64 size = 0;
    qint64 modified = 0; // in the file system clock's own ticks

    bool operator==(const FileStamp &) const = default;

    // The file's stamp now; nothing when it is not a readable regular file.
    static std::optional<FileStamp> of(const QString &path);
};
