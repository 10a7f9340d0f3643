#include "zip_directory.h"

#include <algorithm>
#include <fstream>

namespace {

constexpr std::uint32_t endSignature = 0x06054b50;
constexpr std::uint32_t zip64LocatorSignature = 0x07064b50;
constexpr std::uint32_t zip64EndSignature = 0x06064b50;
constexpr std::uint32_t headerSignature = 0x02014b50;
constexpr std::size_t endSize = 22;
constexpr std::size_t headerSize = 46;

std::uint64_t little(const unsigned char *bytes, int count)
{
    std::uint64_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = (value << 8) | bytes[i];
    return value;
}

class Input
{
public:
    explicit Input(const std::string &path) : _file(path, std::ios::binary) {}
    bool isOpen() const { return _file.is_open(); }
    std::uint64_t size()
    {
        _file.seekg(0, std::ios::end);
        return std::uint64_t(_file.tellg());
    }
    bool read(std::uint64_t offset, std::vector<unsigned char> &into, std::size_t count)
    {
        into.resize(count);
        _file.clear();
        _file.seekg(std::streamoff(offset));
        _file.read(reinterpret_cast<char *>(into.data()), std::streamsize(count));
        return std::size_t(_file.gcount()) == count;
    }

private:
    std::ifstream _file;
};

} // namespace

ZipDirectory readZipDirectory(const std::string &path)
{
    ZipDirectory result;
    Input input(path);
    if (!input.isOpen()) {
        result.error = "cannot open " + path;
        return result;
    }
    // The end record sits in the last 64 KiB and 22 bytes (its comment comes after it).
    const std::uint64_t size = input.size();
    const std::uint64_t tail = std::min<std::uint64_t>(size, endSize + 0xffff);
    std::vector<unsigned char> bytes;
    if (size < endSize || !input.read(size - tail, bytes, std::size_t(tail))) {
        result.error = "not a ZIP archive: " + path;
        return result;
    }
    std::size_t at = bytes.size() - endSize + 1;
    do {
        --at;
    } while (at > 0 && little(&bytes[at], 4) != endSignature);
    if (little(&bytes[at], 4) != endSignature) {
        result.error = "not a ZIP archive: " + path;
        return result;
    }
    const std::uint64_t endOffset = size - tail + at;
    std::uint64_t count = little(&bytes[at + 10], 2);
    std::uint64_t directorySize = little(&bytes[at + 12], 4);
    std::uint64_t directoryOffset = little(&bytes[at + 16], 4);
    std::vector<unsigned char> record;
    if (endOffset >= 20 && input.read(endOffset - 20, record, 20)
        && little(record.data(), 4) == zip64LocatorSignature) {
        const std::uint64_t zip64End = little(&record[8], 8);
        if (!input.read(zip64End, record, 56) || little(record.data(), 4) != zip64EndSignature) {
            result.error = "damaged ZIP64 directory in " + path;
            return result;
        }
        count = little(&record[32], 8);
        directorySize = little(&record[40], 8);
        directoryOffset = little(&record[48], 8);
    }
    if (directoryOffset + directorySize > size || !input.read(directoryOffset, bytes, std::size_t(directorySize))) {
        result.error = "damaged directory in " + path;
        return result;
    }
    std::size_t position = 0;
    for (std::uint64_t i = 0; i < count; ++i) {
        if (position + headerSize > bytes.size() || little(&bytes[position], 4) != headerSignature) {
            result.error = "damaged directory in " + path;
            return result;
        }
        const unsigned char *header = &bytes[position];
        DirectoryEntry entry;
        entry.crc = std::uint32_t(little(header + 16, 4));
        entry.size = little(header + 24, 4);
        const std::size_t nameLength = std::size_t(little(header + 28, 2));
        const std::size_t extraLength = std::size_t(little(header + 30, 2));
        const std::size_t commentLength = std::size_t(little(header + 32, 2));
        if (position + headerSize + nameLength + extraLength + commentLength > bytes.size()) {
            result.error = "damaged directory in " + path;
            return result;
        }
        entry.name.assign(reinterpret_cast<const char *>(header + headerSize), nameLength);
        entry.folder = !entry.name.empty() && entry.name.back() == '/';
        if (entry.folder)
            entry.name.pop_back();
        // A size too large for 32 bits is in the ZIP64 extra field, first.
        if (entry.size == 0xffffffffu) {
            const unsigned char *extra = header + headerSize + nameLength;
            for (std::size_t e = 0; e + 4 <= extraLength;) {
                const std::uint64_t id = little(extra + e, 2);
                const std::size_t length = std::size_t(little(extra + e + 2, 2));
                if (id == 0x0001 && length >= 8 && e + 4 + length <= extraLength) {
                    entry.size = little(extra + e + 4, 8);
                    break;
                }
                e += 4 + length;
            }
        }
        result.entries.push_back(std::move(entry));
        position += headerSize + nameLength + extraLength + commentLength;
    }
    return result;
}
