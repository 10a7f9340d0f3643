/*
 * Calls the native unzipper library through entry points looked up by name. The library is loaded
 * on the first call that needs it, and resolve keeps each address in a slot of its own for later
 * calls. Paths go in as UTF-8, and text answers are copied into a QString.
 */
#include "unzipper/unzipper.h"

#include "exceptions/argument_exception.h"

#include <QCoreApplication>
#include <QDir>

Unzipper::Unzipper(QString libraryPath) : _libraryPath(std::move(libraryPath)) {}

// Loads the library if needed, then fills the slot if it is empty. Both failures throw and leave
// _opened or the slot unset, so a later call tries again.
void *Unzipper::resolve(const char *name, void *&slot)
{
    if (!_opened) {
        const QString bare = QStringLiteral("unzipper");
        // A given path is the only candidate. Otherwise the application's own folder comes before
        // the bare name, which leaves the search to the system.
        const QStringList candidates = _libraryPath.isEmpty()
                                         ? QStringList{QDir(QCoreApplication::applicationDirPath()).filePath(bare),
                                                       bare}
                                         : QStringList{_libraryPath};
        for (const auto &candidate : candidates) {
            _library.setFileName(candidate);
            if ((_opened = _library.load()))
                break;
        }
        if (!_opened)
            throw ArgumentException(QStringLiteral("Cannot load the unzipper library: ") + _library.errorString());
    }
    if (!slot) {
        // The address has no type: each caller's cast must match the library's signature exactly,
        // as the compiler cannot check it.
        slot = reinterpret_cast<void *>(_library.resolve(name));
        if (!slot)
            throw ArgumentException(QStringLiteral("The unzipper library has no entry point ") + QLatin1String(name));
    }
    return slot;
}

// The answer is the library's text, whether it reports success or failure; only loading and lookup
// throw.
QString Unzipper::unzipFileAsync(const QString &source, const QString &target, ProgressCallback progress,
                                 std::uint32_t bufferSize)
{
    using Fn = const char *(*)(const char *, const char *, ProgressCallback, std::uint32_t);
    const auto fn = reinterpret_cast<Fn>(resolve("unzip_file_async", _unzip));
    // Named variables keep the bytes alive during the call; the pointers from constData() do not
    // own them.
    const QByteArray sourceUtf8 = source.toUtf8(), targetUtf8 = target.toUtf8();
    const char *answer = fn(sourceUtf8.constData(), targetUtf8.constData(), progress, bufferSize);
    // A null answer becomes an error text, so it cannot pass for success.
    return QString::fromUtf8(answer ? answer : "Error: no answer");
}

QString Unzipper::checkUnpacked(const QString &source, const QString &target, ProgressCallback progress,
                                std::uint32_t bufferSize)
{
    using Fn = const char *(*)(const char *, const char *, ProgressCallback, std::uint32_t);
    const auto fn = reinterpret_cast<Fn>(resolve("check_unpacked", _check));
    const QByteArray sourceUtf8 = source.toUtf8(), targetUtf8 = target.toUtf8();
    const char *answer = fn(sourceUtf8.constData(), targetUtf8.constData(), progress, bufferSize);
    return QString::fromUtf8(answer ? answer : "Error: no answer");
}

void Unzipper::setCancelled(bool cancelled)
{
    reinterpret_cast<void (*)(bool)>(resolve("set_cancelled", _cancel))(cancelled);
}

std::uint64_t Unzipper::getTotalSize(const QString &source)
{
    const QByteArray sourceUtf8 = source.toUtf8();
    return reinterpret_cast<std::uint64_t (*)(const char *)>(resolve("get_total_size", _totalSize))(
        sourceUtf8.constData());
}

// A null answer and an empty one both give an empty string, so a caller cannot tell them apart.
QString Unzipper::getFilesNames(const QString &source)
{
    const QByteArray sourceUtf8 = source.toUtf8();
    const char *names = reinterpret_cast<const char *(*)(const char *)>(resolve("get_files_names", _names))(
        sourceUtf8.constData());
    return QString::fromUtf8(names ? names : "");
}

QString Unzipper::getEntries(const QString &source)
{
    const QByteArray sourceUtf8 = source.toUtf8();
    const char *entries = reinterpret_cast<const char *(*)(const char *)>(resolve("get_entries", _entries))(
        sourceUtf8.constData());
    return QString::fromUtf8(entries ? entries : "");
}
