#include "downloader/partial_file_writer.h"

#include "utils/background_priority.h"
#include "utils/md5_stream.h"

#include <QCoro/QCoroFuture>
#include <QFile>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>
#include <future>

namespace {

constexpr qint64 readBlockSize = 1024 * 1024;

DownloadFailure fileFailure(const QFile &file, const QString &what)
{
    const auto reason = file.error() == QFileDevice::ResourceError ? DownloadFailureReason::diskFull
                                                                   : DownloadFailureReason::fileError;
    return DownloadFailure{reason, QStringLiteral("Cannot %1 %2: %3").arg(what, file.fileName(), file.errorString())};
}

// Returns once every job given to the pool before has run. (A QFuture's wait
// could run a job that has not started in the waiting thread, out of turn.)
void waitForEarlierJobs(QThreadPool &pool)
{
    std::promise<void> reached;
    std::future<void> barrier = reached.get_future();
    pool.start([&reached] { reached.set_value(); });
    barrier.wait();
}

} // namespace

// The file is touched only by the disk worker's jobs, the digest only by the
// hash worker's (and by prepare, which runs while the hash worker is idle);
// the atomics by either and the interface thread.
struct PartialFileWriter::State
{
    PartialFileWriter *owner = nullptr; // outlives every job (the destructor waits for them)
    QString path;
    QFile file;
    // The file as this writer's own last change left it: a file stamped
    // otherwise was changed by someone else.
    std::optional<FileStamp> leftAs;
    qint64 preparedLength = 0;
    std::optional<DownloadFailure> failure; // opening or a write failed: the rest are dropped
    // The digest of the file's first md5->length() bytes; none when the file
    // holds bytes it has not seen.
    std::optional<Md5Stream> md5;
    std::atomic<bool> digestLost{false}; // the file holds bytes the digest may not have seen
    std::atomic<qint64> unwritten{0};
    std::atomic<qint64> unhashed{0};
    std::atomic<qint64> onDisk{0};
    std::atomic<int> generation{0}; // writes given before the current one are dropped
    std::atomic<bool> notifying{false};

    qint64 waiting() const { return std::max(unwritten.load(), unhashed.load()); }

    void notify()
    {
        if (notifying.exchange(true))
            return;
        QMetaObject::invokeMethod(
            owner,
            [this] {
                notifying = false;
                emit owner->progressed(onDisk.load());
                if (waiting() < releaseBelow)
                    emit owner->drained();
            },
            Qt::QueuedConnection);
    }

    void fail(const DownloadFailure &why)
    {
        failure = why;
        digestLost = true;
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
    // One job at a time on each, in order; writing and hashing go side by side.
    _disk.setMaxThreadCount(1);
    _hash.setMaxThreadCount(1);
}

PartialFileWriter::~PartialFileWriter()
{
    dropWaiting();
    _disk.waitForDone();
    _hash.waitForDone();
    _state->closeFile();
}

qint64 PartialFileWriter::waiting() const
{
    return _state->waiting();
}

void PartialFileWriter::dropWaiting()
{
    ++_state->generation;
}

QCoro::Task<PartialFileWriter::Prepared> PartialFileWriter::prepare(QString path)
{
    // One job, so that nothing of this writer is touched once it is awaited
    // (the writer may be gone when it ends).
    const int generation = _state->generation.load();
    auto preparing = QtConcurrent::run(&_disk, [state = _state, hash = &_hash, path, generation] {
        lowerThreadPriority();
        // Every hash given before is done: the digest is this job's alone.
        waitForEarlierJobs(*hash);
        Prepared result;
        state->closeFile();
        state->failure.reset();
        const std::optional<FileStamp> stamp = FileStamp::of(path);
        const bool known = path == state->path && stamp && stamp == state->leftAs && state->md5 && !state->digestLost
                        && state->md5->length() == stamp->size;
        state->path = path;
        state->digestLost = false;
        if (!stamp) {
            state->md5.emplace(); // no file yet: nothing to cover
        } else if (!known && !state->readIntoDigest(generation, result)) {
            return result;
        }
        state->leftAs = stamp;
        result.length = stamp ? stamp->size : 0;
        state->preparedLength = result.length;
        state->onDisk = result.length;
        return result;
    });
    co_return co_await std::move(preparing);
}

void PartialFileWriter::open(bool fromZero)
{
    _disk.start([state = _state, fromZero] {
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
        if (!fromZero && state->file.size() != state->preparedLength)
            state->digestLost = true; // changed since it was prepared: the check reads it
        state->onDisk = state->file.size();
        state->leftAs = FileStamp::of(state->path);
    });
    if (fromZero)
        _hash.start([state = _state] { state->md5.emplace(); });
}

void PartialFileWriter::write(QByteArray chunk)
{
    const int generation = _state->generation.load();
    _state->unwritten += chunk.size();
    _state->unhashed += chunk.size();
    _disk.start([state = _state, chunk, generation] {
        lowerThreadPriority();
        if (generation == state->generation.load() && !state->failure && state->file.isOpen()) {
            // A short write is followed by one that fails and says why (a full disk, say).
            for (qint64 written = 0; written < chunk.size();) {
                const qint64 count = state->file.write(chunk.constData() + written, chunk.size() - written);
                if (count <= 0) {
                    state->fail(fileFailure(state->file, QStringLiteral("write")));
                    break;
                }
                written += count;
                state->onDisk += count;
            }
            state->leftAs = FileStamp::of(state->path);
        }
        state->unwritten -= chunk.size();
        state->notify();
    });
    // A chunk dropped by one worker and taken by the other leaves the digest's
    // length apart from the file's: such a digest is never used.
    _hash.start([state = _state, chunk, generation] {
        lowerThreadPriority();
        if (generation == state->generation.load() && state->md5)
            state->md5->add(chunk.constData(), chunk.size());
        state->unhashed -= chunk.size();
        state->notify();
    });
}

QCoro::Task<PartialFileWriter::Closed> PartialFileWriter::close()
{
    // One job, as for prepare: after every write and every hash given before.
    auto closing = QtConcurrent::run(&_disk, [state = _state, hash = &_hash] {
        Closed closed;
        closed.failure = state->failure;
        state->closeFile();
        waitForEarlierJobs(*hash);
        const std::optional<FileStamp> stamp = FileStamp::of(state->path);
        closed.length = stamp ? stamp->size : 0;
        if (stamp && stamp == state->leftAs && !closed.failure && !state->digestLost && state->md5
            && state->md5->length() == stamp->size)
            closed.digest = KnownDigest{state->md5->digest(), *stamp};
        return closed;
    });
    co_return co_await std::move(closing);
}

void PartialFileWriter::remove(QString path)
{
    dropWaiting();
    _disk.start([state = _state, path] {
        state->closeFile();
        QFile::remove(path);
        if (path == state->path) {
            state->leftAs.reset();
            state->onDisk = 0;
        }
    });
}
