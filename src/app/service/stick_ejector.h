#pragma once

#include <QCoro/QCoroTask>
#include <QString>

// Makes a stick safe to pull out: every file system of its drive is
// unmounted, then the drive is powered off where it can be. The work runs off
// the interface thread (asynchronous system calls or a worker).
class StickEjector
{
public:
    enum class Outcome {
        ejected,     // unmounted (and powered off where possible): safe to remove
        busy,        // a program still uses the stick
        unavailable, // the system offers no way to eject here
        notFound,    // nothing is mounted at that mount point (any more)
        failed,      // any other failure; detail says why
    };

    struct Result
    {
        Outcome outcome = Outcome::failed;
        QString detail; // the system's words, for the log and the "failed" message
    };

    // busAddress: the D-Bus bus that offers the disk service (Linux); empty:
    // the system bus.
    explicit StickEjector(QString busAddress = {});

    // Ejects the stick mounted at that mount point.
    QCoro::Task<Result> eject(QString mountPoint) const;

private:
    [[maybe_unused]] QString _busAddress; // read on Linux only
};
