#include "real_folder.h"

#include <cstdlib>
#include <memory>

std::string realFolder(const char *path)
{
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path, nullptr), &std::free);
    return resolved ? std::string(resolved.get()) : std::string();
}
