#include "downloader/partial_file_writer.h"

#include "utils/atomic_file.h"
#include "utils/md5_stream.h"

#include <QCoro/QCoroFuture>
#include <QFile>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>

namespace {

constexpr qint64 readBlockSize = 1024 * 1024;

DownloadFailure fileFailure(const QFile &file, const QString &what)
{
    const auto reason = file.error() == QFileDevice::ResourceError ? DownloadFailureReason::diskFull
                                                                   : DownloadFailureReason::fileError;
    return DownloadFailure{reason, QStringLiteral("Cannot %1 %2: %3").arg(what, file.fileName(), file.errorString())};
}

} // namespace

// Touched by one job at a time, on the worker; the atomics also by the
// interface thread.
struct PartialFileWriter::State
{
    PartialFileWriter *owner = nullptr; // outlives every job (the destructor waits for them)
    QString path;
    QFile file;
    // The digest of the file's first md5->length() bytes; none when the file
    // holds bytes it has not seen.
    std::optional<Md5Stream> md5;
    // The file as this writer's own last change left it: a file stamped
    // otherwise was changed by someone else.
    std::optional<FileStamp> leftAs;
    std::optional<DownloadFailure> failure; // opening or a write failed: the rest are dropped
    std::atomic<qint64> waiting{0};
    std::atomic<qint64> onDisk{0};
    std::atomic<int> generation{0}; // writes given before the current one are dropped
    std::atomic<bool> notifying{false};

    void notify()
    {
        if (notifying.exchange(true))
            return;
        QMetaObject::invokeMethod(
            owner,
            [this] {
                notifying = false;
                emit owner->progressed(onDisk.load());
                if (waiting.load() < releaseBelow)
                    emit owner->drained();
            },
            Qt::QueuedConnection);
    }

    void fail(const DownloadFailure &why)
    {
        failure = why;
        QMetaObject::invokeMethod(
            owner, [owner = owner, why] { emit owner->failed(why); }, Qt::QueuedConnection);
    }

    void closeFile()
    {
        if (file.isOpen())
            file.close();
    }

    // Reads the file's bytes into a fresh digest; false when stopped or failed.
    bool readIntoDigest(int startedIn, Prepared &result)
    {
        QFile reading(path);
        if (!reading.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
            result.failure = fileFailure(reading, QStringLiteral("read"));
            return false;
        }
        md5.emplace();
        QByteArray block(readBlockSize, Qt::Uninitialized);
        for (;;) {
            if (generation.load() != startedIn) {
                result.cancelled = true;
                md5.reset();
                return false;
            }
            const qint64 read = reading.read(block.data(), readBlockSize);
            if (read < 0) {
                result.failure = fileFailure(reading, QStringLiteral("read"));
                md5.reset();
                return false;
            }
            if (read == 0)
                return true;
            md5->add(block.constData(), read);
            onDisk = md5->length();
            notify();
        }
    }
};

PartialFileWriter::PartialFileWriter(QObject *parent) : QObject(parent), _state(std::make_shared<State>())
{
    _state->owner = this;
    _pool.setMaxThreadCount(1); // one job at a time, in order
}

PartialFileWriter::~PartialFileWriter()
{
    dropWaiting();
    _pool.waitForDone();
    _state->closeFile();
}

qint64 PartialFileWriter::waiting() const
{
    return _state->waiting.load();
}

void PartialFileWriter::dropWaiting()
{
    ++_state->generation;
}

QCoro::Task<PartialFileWriter::Prepared> PartialFileWriter::prepare(QString path)
{
    const int generation = _state->generation.load();
    auto preparing = QtConcurrent::run(&_pool, [state = _state, path, generation] {
        Prepared result;
        state->closeFile();
        state->failure.reset();
        const std::optional<FileStamp> stamp = FileStamp::of(path);
        const bool known = path == state->path && stamp && stamp == state->leftAs && state->md5
                        && state->md5->length() == stamp->size;
        state->path = path;
        if (!stamp) {
            state->md5.emplace(); // no file yet: nothing to cover
        } else if (!known && !state->readIntoDigest(generation, result)) {
            return result;
        }
        state->leftAs = stamp;
        result.length = stamp ? stamp->size : 0;
        state->onDisk = result.length;
        return result;
    });
    co_return co_await std::move(preparing);
}

void PartialFileWriter::open(bool fromZero)
{
    _pool.start([state = _state, fromZero] {
        if (state->failure)
            return;
        state->closeFile();
        state->file.setFileName(state->path);
        const auto mode = QIODevice::WriteOnly | QIODevice::Unbuffered
                        | (fromZero ? QIODevice::Truncate : QIODevice::Append);
        if (!state->file.open(mode)) {
            state->fail(fileFailure(state->file, QStringLiteral("open")));
            return;
        }
        if (fromZero)
            state->md5.emplace();
        else if (state->md5 && state->md5->length() != state->file.size())
            state->md5.reset(); // changed since it was prepared: the check reads it
        state->onDisk = state->file.size();
        state->leftAs = FileStamp::of(state->path);
    });
}

void PartialFileWriter::write(QByteArray chunk)
{
    _state->waiting += chunk.size();
    _pool.start([state = _state, chunk, generation = _state->generation.load()] {
        if (generation == state->generation.load() && !state->failure && state->file.isOpen()) {
            // A short write is followed by one that fails and says why (a full disk, say).
            for (qint64 written = 0; written < chunk.size();) {
                const qint64 count = state->file.write(chunk.constData() + written, chunk.size() - written);
                if (count <= 0) {
                    state->fail(fileFailure(state->file, QStringLiteral("write")));
                    state->md5.reset(); // the file holds bytes the digest has not seen
                    break;
                }
                if (state->md5)
                    state->md5->add(chunk.constData() + written, count);
                written += count;
                state->onDisk += count;
            }
            state->leftAs = FileStamp::of(state->path);
        }
        state->waiting -= chunk.size();
        state->notify();
    });
}

QCoro::Task<PartialFileWriter::Closed> PartialFileWriter::close(bool toDevice)
{
    auto closing = QtConcurrent::run(&_pool, [state = _state, toDevice] {
        Closed result;
        result.failure = state->failure;
        if (state->file.isOpen() && toDevice && !result.failure) {
            if (!state->file.flush())
                result.failure = fileFailure(state->file, QStringLiteral("write"));
            else if (!syncToDevice(state->file.handle()))
                result.failure = DownloadFailure{DownloadFailureReason::fileError,
                                                 QStringLiteral("Cannot write %1 to the disk: %2")
                                                     .arg(state->path, qt_error_string())};
        }
        state->closeFile();
        const std::optional<FileStamp> stamp = FileStamp::of(state->path);
        result.length = stamp ? stamp->size : 0;
        if (stamp && stamp == state->leftAs && !result.failure && state->md5 && state->md5->length() == stamp->size)
            result.digest = KnownDigest{state->md5->digest(), *stamp};
        return result;
    });
    co_return co_await std::move(closing);
}

void PartialFileWriter::remove(QString path)
{
    dropWaiting();
    _pool.start([state = _state, path] {
        state->closeFile();
        QFile::remove(path);
        if (path == state->path) {
            state->md5.reset();
            state->leftAs.reset();
            state->onDisk = 0;
        }
    });
}
