/*
 * Checks archive entry names before they become paths. isSafeEntryName() looks at one name's form,
 * while firstClash() compares a whole list for names that meet once letter case is ignored. Both
 * split names with parts(), so "/" and "\\" separate folders alike.
 */
#include "entry_path.h"

#include <cctype>
#include <climits>
#include <clocale>
#include <cwchar>
#include <cwctype>
#include <map>
#include <vector>

namespace {

// Empty parts are kept: "a//b" gives "a", "" and "b", and "a/" ends with an empty part.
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
    // isalpha() is undefined for negative values, hence the cast.
    return path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
}

// The name in capitals, character by character; bytes that are not UTF-8 stay as they are.
std::string folded(const std::string &name)
{
    std::string out;
    std::mbstate_t in{};
    const char *at = name.data();
    const char *end = at + name.size();
    while (at < end) {
        wchar_t wide = 0;
        const std::size_t used = std::mbrtowc(&wide, at, std::size_t(end - at), &in);
        // Invalid, cut-off and NUL input is copied one byte at a time. The conversion state is
        // unspecified after an error, so it starts afresh.
        if (used == std::size_t(-1) || used == std::size_t(-2) || used == 0) {
            out += *at++;
            in = std::mbstate_t{};
            continue;
        }
        char bytes[MB_LEN_MAX];
        std::mbstate_t back{};
        const std::size_t length = std::wcrtomb(bytes, wchar_t(std::towupper(wint_t(wide))), &back);
        // A capital that the character set cannot express leaves the original bytes in place.
        if (length == std::size_t(-1))
            out.append(at, used);
        else
            out.append(bytes, length);
        at += used;
    }
    return out;
}

// The folded components, "." and empty ones left out.
std::vector<std::string> foldedParts(const std::string &name)
{
    std::vector<std::string> out;
    for (const auto &part : parts(name))
        if (!part.empty() && part != ".")
            out.push_back(folded(part));
    return out;
}

} // namespace

std::string firstClash(const std::vector<EntryName> &entries)
{
    enum class Kind { folder, file };
    std::map<std::string, Kind> seen;
    for (const auto &entry : entries) {
        const std::vector<std::string> names = foldedParts(entry.name);
        if (names.empty())
            continue;
        std::string path;
        // Every leading folder is recorded too, even without an entry of its own. "Docs/a.txt"
        // stores "/DOCS" as a folder and "/DOCS/A.TXT" as a file; "docs/A.TXT" then passes the
        // folder and clashes at the file.
        for (std::size_t i = 0; i < names.size(); ++i) {
            path += "/" + names[i];
            const bool last = i + 1 == names.size();
            const Kind kind = last && !entry.folder ? Kind::file : Kind::folder;
            const auto [at, added] = seen.emplace(path, kind);
            // emplace() keeps the earlier kind, so a file "a" followed by "a/b" clashes at "/A",
            // whichever of the two comes first.
            if (!added && (at->second == Kind::file || kind == Kind::file))
                return entry.name;
        }
    }
    return {};
}

bool isSafeEntryName(const std::string &name)
{
    if (name.empty() || name[0] == '/' || name[0] == '\\' || hasDrive(name))
        return false;
    // Whole components are compared, so "a..b" passes while "a\\..\\b" is refused.
    for (const auto &part : parts(name))
        if (part == "..")
            return false;
    return true;
}
