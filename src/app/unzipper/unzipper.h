#pragma once

#include <QLibrary>
#include <QString>

#include <cstdint>

// The native "unzipper" library: opened on first use from the program's folder
// (else the system's search path); each entry point resolved on its first
// call. Failures throw ArgumentException.
class Unzipper
{
public:
    using ProgressCallback = void (*)(double percent);

    explicit Unzipper(QString libraryPath = {});

    QString unzipFileAsync(const QString &source, const QString &target, ProgressCallback progress,
                           std::uint32_t bufferSize = 1024 * 1024);
    // Reads what the archive unpacked below the target back from the device
    // and compares it with the archive: "Check successful", "Check was
    // cancelled", "Mismatch…" or "Error…".
    QString checkUnpacked(const QString &source, const QString &target, ProgressCallback progress,
                          std::uint32_t bufferSize = 1024 * 1024);
    void setCancelled(bool cancelled);
    std::uint64_t getTotalSize(const QString &source);
    QString getFilesNames(const QString &source);
    QString getEntries(const QString &source);

private:
    void *resolve(const char *name, void *&slot);

    QString _libraryPath;
    QLibrary _library;
    bool _opened = false;
    void *_unzip = nullptr;
    void *_check = nullptr;
    void *_cancel = nullptr;
    void *_totalSize = nullptr;
    void *_names = nullptr;
    void *_entries = nullptr;
};
