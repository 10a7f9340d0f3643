#include "entry_path.h"

#include <cctype>
#include <sstream>
#include <vector>

namespace {

std::vector<std::string> parts(const std::string &path)
{
    std::vector<std::string> out;
    std::string part;
    for (char c : path) {
        if (c == '/' || c == '\\') {
            out.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    out.push_back(part);
    return out;
}

bool hasDrive(const std::string &path)
{
    return path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
}

} // namespace

bool isSafeEntryName(const std::string &name)
{
    if (name.empty() || name[0] == '/' || name[0] == '\\' || hasDrive(name))
        return false;
    for (const auto &part : parts(name))
        if (part == "..")
            return false;
    return true;
}
