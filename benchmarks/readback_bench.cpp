// Usage: readback_bench <archive> <target folder>
// Reads what the archive unpacked below the target back through the library's
// check, as the program does (1 MiB buffer), and prints the wall time in
// seconds; exits non-zero unless the check passes.
#include "unzipper.h"

#include <chrono>
#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: readback_bench <archive> <target folder>\n");
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    const char *answer = check_unpacked(
        argv[1], argv[2], [](double) {}, 1024 * 1024);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    if (std::strcmp(answer, "Check successful") != 0) {
        std::fprintf(stderr, "%s\n", answer);
        return 1;
    }
    std::printf("%.3f\n", elapsed.count());
    return 0;
}
