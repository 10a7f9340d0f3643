#pragma once

#include "downloader/download_failure.h"
#include "downloader/known_digest.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QThreadPool>

#include <memory>
#include <optional>

// Writes a transfer's partial file on a worker thread and feeds the same bytes
// to an MD5 on another, so the interface thread only hands chunks over. Each
// worker runs its jobs one at a time in the order given. Between attempts the
// digest goes on where it stopped while the file is as this writer left it;
// any other file has its bytes read into the digest first.
class PartialFileWriter : public QObject
{
    Q_OBJECT

public:
    // Bytes waiting for the disk above which the sender should be held, and
    // below which it may go on.
    static constexpr qint64 holdAbove = 4 * 1024 * 1024;
    static constexpr qint64 releaseBelow = 2 * 1024 * 1024;

    struct Prepared
    {
        qint64 length = 0; // the bytes already in the file
        bool cancelled = false;
        std::optional<DownloadFailure> failure;
    };
    struct Closed
    {
        qint64 length = 0;
        // Present when the digest covers every byte of the closed file.
        std::optional<KnownDigest> digest;
        // Why opening or a write failed.
        std::optional<DownloadFailure> failure;
    };

    explicit PartialFileWriter(QObject *parent = nullptr);
    // Drops the writes still waiting and waits for the job under way.
    ~PartialFileWriter() override;

    // Makes the digest cover the bytes already in the file (reading them when
    // this writer did not write them or they changed since) and tells their
    // number; `progressed` follows the reading.
    QCoro::Task<Prepared> prepare(QString path);
    // Opens the prepared file for the writes that follow: after its bytes, or
    // emptied first.
    void open(bool fromZero);
    void write(QByteArray chunk);
    // After the writes given before: closes the file. Nothing waits for the
    // device: a file cut short by a power loss fails the MD5 check, which
    // reads any file it did not see written.
    QCoro::Task<Closed> close();
    // Drops the writes still waiting, then closes the file and removes the one at the path.
    void remove(QString path);
    // Drops the writes still waiting.
    void dropWaiting();

    // Bytes handed over and not yet both written and hashed.
    qint64 waiting() const;

signals:
    // The bytes on disk, or read into the digest while preparing; at most
    // once per turn of the event loop.
    void progressed(qint64 bytes);
    // Opening or writing the file failed; later writes are dropped until the
    // next prepare.
    void failed(const DownloadFailure &failure);
    // The bytes waiting fell below releaseBelow.
    void drained();

private:
    struct State;

    std::shared_ptr<State> _state;
    QThreadPool _disk;
    QThreadPool _hash;
};
