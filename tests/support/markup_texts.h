#pragma once

#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Texts from outside (a stick's label, names from the backend) that look like
// mark-up: each must show as the characters it holds. "{fifo}" stands for the
// path of a FifoTrap.
inline void addMarkupTextRows()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("image from a FIFO") << QStringLiteral("<img src={fifo}>");
    QTest::newRow("bold") << QStringLiteral("<b>x</b>");
    QTest::newRow("entities") << QStringLiteral("&lt;b&gt; &amp;");
    QTest::newRow("tag after text") << QStringLiteral("Stick <i>2</i> & co");
}

// A FIFO in a temporary folder that tells whether anything opened it, as a
// label taking "<img src=…>" for rich text does. Opening a FIFO for reading
// blocks until a writer comes: a watcher opens the writing end as soon as a
// reader waits, so the reader gets an empty file and the test fails instead
// of hanging.
class FifoTrap
{
public:
    FifoTrap()
    {
        if (::mkfifo(QFile::encodeName(path()).constData(), 0600) != 0)
            qFatal("cannot make a FIFO");
        _watcher = std::thread([this] {
            const QByteArray name = QFile::encodeName(path());
            while (!_stop) {
                // Without a reader this fails at once (ENXIO).
                const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) {
                    _opened = true;
                    ::close(fd);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
    }
    ~FifoTrap()
    {
        _stop = true;
        _watcher.join();
    }
    FifoTrap(const FifoTrap &) = delete;
    FifoTrap &operator=(const FifoTrap &) = delete;

    QString path() const { return _dir.filePath(QStringLiteral("picture")); }
    bool opened() const { return _opened; }
    // The row's text with the FIFO's path in place of "{fifo}".
    QString text(QString row) const { return row.replace(QStringLiteral("{fifo}"), path()); }

private:
    QTemporaryDir _dir;
    std::atomic<bool> _stop{false};
    std::atomic<bool> _opened{false};
    std::thread _watcher;
};
