// Usage: unzip_bench <archive> <target folder>
// Unpacks through the library as the program does (1 MiB buffer) and prints
// the wall time in seconds; exits non-zero when the library reports a failure.
#include "unzipper.h"

#include <chrono>
#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: unzip_bench <archive> <target folder>\n");
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    const char *answer = unzip_file_async(
        argv[1], argv[2], [](double) {}, 1024 * 1024);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    if (std::strcmp(answer, "Unzip successful") != 0) {
        std::fprintf(stderr, "%s\n", answer);
        return 1;
    }
    std::printf("%.3f\n", elapsed.count());
    return 0;
}
