// Verifies a file with the download controller's checksum check.
// Usage: md5_bench FILE HEX_MD5 — prints the seconds taken; exit 0 when it matched.
#include "controllers/download_controller.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: md5_bench FILE HEX_MD5\n");
        return 2;
    }
    DownloadController controller(nullptr, nullptr, nullptr);
    controller.validateSourceChecksum(QString::fromLatin1(argv[2]));
    int exitCode = 1;
    auto running = [&]() -> QCoro::Task<> {
        QElapsedTimer elapsed;
        elapsed.start();
        auto checking = controller.validateDownloadedFileChecksum(QString::fromLocal8Bit(argv[1]));
        const bool matched = co_await std::move(checking);
        std::printf("%.3f\n", double(elapsed.nsecsElapsed()) / 1e9);
        exitCode = matched ? 0 : 1;
        QCoreApplication::quit();
    };
    auto started = running();
    app.exec();
    return exitCode;
}
