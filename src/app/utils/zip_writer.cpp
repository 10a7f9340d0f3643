/*
 * Packs files into a ZIP archive with libarchive, which hands its output to writeToFile() and so
 * to a QFile. For each input writeZipArchive() writes a header and then the content in pieces; at
 * the end it closes the archive and flushes the file. Failures become an AppException with the
 * library's or the file's error text. A failure after the archive file was created leaves it
 * partly written at its path.
 */
#include "utils/zip_writer.h"

#include "exceptions/app_exception.h"

#include <QFile>

#include <archive.h>
#include <archive_entry.h>

#include <cerrno>
#include <memory>

namespace {

using ArchivePtr = std::unique_ptr<archive, decltype(&archive_write_free)>;
using EntryPtr = std::unique_ptr<archive_entry, decltype(&archive_entry_free)>;

[[noreturn]] void fail(archive *a, const QString &what)
{
    throw AppException(what + QStringLiteral(": ") + QString::fromLocal8Bit(archive_error_string(a)));
}

la_ssize_t writeToFile(archive *a, void *file, const void *buffer, size_t length)
{
    auto *out = static_cast<QFile *>(file);
    const qint64 written = out->write(static_cast<const char *>(buffer), qint64(length));
    if (written < 0) {
        // libarchive is C code: the error is left on the archive for fail() to read, rather than
        // thrown through the library.
        archive_set_error(a, EIO, "%s", out->errorString().toLocal8Bit().constData());
        return -1;
    }
    return la_ssize_t(written);
}

} // namespace

void writeZipArchive(const QString &archivePath, const QFileInfoList &files)
{
    // For a link, remove() takes away the link itself, not its target; NewOnly then refuses
    // whatever appears at the name in between.
    QFile::remove(archivePath);
    QFile out(archivePath);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        throw AppException(QStringLiteral("Cannot create %1: %2").arg(archivePath, out.errorString()));

    // Declared after out, so it is destroyed first: freeing an unfinished archive may still write
    // through the callback into the file.
    ArchivePtr zip(archive_write_new(), &archive_write_free);
    if (archive_write_set_format_zip(zip.get()) != ARCHIVE_OK)
        fail(zip.get(), QStringLiteral("Cannot make a ZIP archive"));
    archive_write_set_bytes_in_last_block(zip.get(), 1); // no padding after the archive's end
    if (archive_write_open(zip.get(), &out, nullptr, writeToFile, nullptr) != ARCHIVE_OK)
        fail(zip.get(), QStringLiteral("Cannot create ") + archivePath);

    QByteArray buffer(64 * 1024, Qt::Uninitialized);
    for (const auto &info : files) {
        QFile file(info.absoluteFilePath());
        if (!file.open(QIODevice::ReadOnly))
            throw AppException(QStringLiteral("Cannot read %1: %2").arg(file.fileName(), file.errorString()));
        EntryPtr entry(archive_entry_new(), &archive_entry_free);
        archive_entry_set_pathname_utf8(entry.get(), info.fileName().toUtf8().constData());
        archive_entry_set_size(entry.get(), file.size());
        archive_entry_set_filetype(entry.get(), AE_IFREG);
        archive_entry_set_perm(entry.get(), 0644);
        archive_entry_set_mtime(entry.get(), info.lastModified().toSecsSinceEpoch(), 0);
        if (archive_write_header(zip.get(), entry.get()) != ARCHIVE_OK)
            fail(zip.get(), QStringLiteral("Cannot add ") + info.fileName());
        // The log file may still grow while it is read: take what its size said.
        qint64 left = file.size();
        // With the 64 KiB buffer a file of 150000 bytes goes through in pieces of 65536, 65536 and
        // 18928.
        while (left > 0) {
            const qint64 read = file.read(buffer.data(), std::min<qint64>(buffer.size(), left));
            // Zero means the file became shorter than the size taken before, so the entry could
            // not be filled.
            if (read <= 0)
                throw AppException(QStringLiteral("Cannot read %1: %2").arg(file.fileName(), file.errorString()));
            if (archive_write_data(zip.get(), buffer.constData(), size_t(read)) < 0)
                fail(zip.get(), QStringLiteral("Cannot write ") + archivePath);
            left -= read;
        }
    }
    // Closing writes the ZIP's central directory, so its result has to be checked too.
    if (archive_write_close(zip.get()) != ARCHIVE_OK)
        fail(zip.get(), QStringLiteral("Cannot finish ") + archivePath);
    // QFile buffers writes; a full disk may show only here.
    if (!out.flush())
        throw AppException(QStringLiteral("Cannot write %1: %2").arg(archivePath, out.errorString()));
}
