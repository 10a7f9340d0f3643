#pragma once

#include <cstdint>

// Unpacks ZIP archives. Answers are owned by the library (per calling thread)
// until the same function is called again on that thread. Paths and names are
// UTF-8 in every process locale; an archive whose names are not is refused.

#if defined(_WIN32)
#define UNZIPPER_EXPORT extern "C" __declspec(dllexport)
#else
#define UNZIPPER_EXPORT extern "C" __attribute__((visibility("default")))
#endif

using unzipper_progress_callback = void (*)(double percent);

// Unpacks the whole archive below the target folder, keeping its folders.
// Blocks; calls progress (0..100) on the calling thread. Answers "Unzip
// successful", "Unzip was cancelled" or a text beginning with "Error".
UNZIPPER_EXPORT const char *unzip_file_async(const char *source, const char *target,
                                             unzipper_progress_callback progress, std::uint32_t bufferSize);
// Reads every file the archive unpacked below the target back from the device
// (not from the memory cache) and compares its size and CRC-32 with the
// archive's directory. Blocks; calls progress (0..100) on the calling thread.
// Answers "Check successful", "Check was cancelled", a text beginning with
// "Mismatch" when the target did not keep what was written (naming the file),
// or one beginning with "Error" when the check could not be made.
UNZIPPER_EXPORT const char *check_unpacked(const char *source, const char *target, unzipper_progress_callback progress,
                                           std::uint32_t bufferSize);
// Process-wide: a running unpacking or check stops soon after it is set.
UNZIPPER_EXPORT void set_cancelled(bool cancelled);
// Sum of the entries' uncompressed sizes, from the central directory.
UNZIPPER_EXPORT std::uint64_t get_total_size(const char *source);
// The entry names as stored, separated by "\n".
UNZIPPER_EXPORT const char *get_files_names(const char *source);
// One line per entry, separated by "\n": "D" for a folder or "F" for a file,
// a blank, the uncompressed size, a blank and the name as stored.
UNZIPPER_EXPORT const char *get_entries(const char *source);
