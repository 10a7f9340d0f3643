#include "utils/build_signature.h"

#include <QByteArray>

#include <cstring>

namespace {

constexpr quint32 kGnuBuildIdType = 3; // NT_GNU_BUILD_ID

quint32 word(const unsigned char *at)
{
    quint32 value = 0;
    std::memcpy(&value, at, sizeof(value)); // notes are in the machine's byte order
    return value;
}

std::size_t aligned(std::size_t size, std::size_t alignment)
{
    return (size + alignment - 1) & ~(alignment - 1);
}

} // namespace

QString gnuBuildId(const unsigned char *notes, std::size_t size, std::size_t alignment)
{
    // Each note: name size, description size and type (four bytes each), the
    // name, then the description; the description and the next note start at
    // the segment's alignment.
    if (alignment != 8)
        alignment = 4;
    std::size_t at = 0;
    while (size >= 12 && at <= size - 12) {
        const std::size_t nameSize = word(notes + at);
        const std::size_t descriptionSize = word(notes + at + 4);
        const quint32 type = word(notes + at + 8);
        const std::size_t name = at + 12;
        if (nameSize > size - name)
            return {};
        const std::size_t description = aligned(name + nameSize, alignment);
        if (description > size || descriptionSize > size - description)
            return {};
        if (type == kGnuBuildIdType && nameSize == 4 && std::memcmp(notes + name, "GNU", 4) == 0)
            return QString::fromLatin1(
                QByteArray(reinterpret_cast<const char *>(notes + description), qsizetype(descriptionSize)).toHex());
        at = aligned(description + descriptionSize, alignment);
    }
    return {};
}
