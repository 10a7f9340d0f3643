// Downloads one address with the program's downloader into a folder.
// Prints "seconds peak_rss_kib md5" on success.
#include "downloader/download_manager.h"
#include "providers/xelo_provider.h"

#include <QCoreApplication>
#include <QCoro/QCoroTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <cstdio>

namespace {

// VmHWM is the highest resident memory the process has had so far. A line such as "VmHWM:    51234
// kB" loses its six-character key, is trimmed and cut at the space, which leaves 51234. The answer
// is -1 when the file cannot be opened or has no such line.
long peakRssKib()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

QCoro::Task<int> run(QString url, QString folder)
{
    XeloProvider provider;
    auto making = provider.xelo();
    auto client = co_await std::move(making);
    DownloadManager manager(client);
    QElapsedTimer elapsed;
    elapsed.start();
    const auto task = manager.startDownload(url, folder);
    // Polled every 20 ms with the event loop free to run in between, so the printed time can
    // exceed the download's by about one tick.
    while (task->status().value() != DownloadStatus::completed) {
        QTimer tick;
        tick.setSingleShot(true);
        tick.start(20);
        co_await tick;
    }
    // The MD5 taken on the way, for the run script to compare with md5sum's.
    std::printf("%.3f %ld %s\n", double(elapsed.nsecsElapsed()) / 1e9, peakRssKib(),
                task->digest() ? task->digest()->md5.toHex().constData() : "none");
    co_return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: download_bench URL FOLDER\n");
        return 2;
    }
    int exitCode = 1;
    // Kept in a named variable because the coroutine reads its captures through the lambda object
    // after it has been suspended.
    auto running = [&]() -> QCoro::Task<> {
        auto downloading = run(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
        exitCode = co_await std::move(downloading);
        QCoreApplication::quit();
    };
    auto started = running();
    app.exec();
    return exitCode;
}
