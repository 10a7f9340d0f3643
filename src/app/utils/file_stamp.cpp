/*
 * Reads a file's size and modification time without throwing, giving nothing if a step fails.
 */
#include "utils/file_stamp.h"

#include <filesystem>
#include <system_error>

std::optional<FileStamp> FileStamp::of(const QString &path)
{
    const std::filesystem::path file(path.toStdU16String());
    std::error_code error;
    // Also false when the path is missing or cannot be queried; links are followed to their
    // target.
    if (!std::filesystem::is_regular_file(file, error))
        return std::nullopt;
    const auto size = std::filesystem::file_size(file, error);
    if (error)
        return std::nullopt;
    const auto modified = std::filesystem::last_write_time(file, error);
    if (error)
        return std::nullopt;
    return FileStamp{qint64(size), qint64(modified.time_since_epoch().count())};
}
