// The stand-in backend of the customer build: see standin_backend.h and
// "--help". Runs until SIGINT or SIGTERM.
#include "standin_backend.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <exception>

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("mivra_standin_backend"));
    // Signals are taken by sigwait below, not delivered.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    try {
        StandinBackend backend(StandinOptions::parse(QCoreApplication::arguments()));
        backend.start();
        for (const QString &line : backend.summary())
            std::printf("%s\n", qPrintable(line));
        std::printf("ready\n");
        std::fflush(stdout);
        int received = 0;
        sigwait(&stopSignals, &received);
        backend.stop();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "mivra_standin_backend: %s\n", e.what());
        return 1;
    }
    return 0;
}
