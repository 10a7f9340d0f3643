/*
 * Decodes the byte escapes found in mount tables and udev link names, and checks or repairs UTF-8.
 * The two decoders work on bytes and may produce text that is not UTF-8. The check and the repair
 * share sequenceLength(), so they agree on what is valid.
 */
#include "text_escapes.h"

#include <cstddef>

namespace {

bool isOctal(char c)
{
    return c >= '0' && c <= '7';
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Length of the valid UTF-8 sequence at `at`, or 0.
std::size_t sequenceLength(const std::string &text, std::size_t at)
{
    // Plain char may be signed, which would make bytes from 0x80 up negative and break the range
    // checks.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80)
        return 1;
    std::size_t length;
    unsigned char low = 0x80, high = 0xbf; // allowed range of the second byte
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        if (lead == 0xe0)
            low = 0xa0; // no overlong forms
        if (lead == 0xed)
            high = 0x9f; // no surrogates
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        if (lead == 0xf0)
            low = 0x90;
        if (lead == 0xf4)
            high = 0x8f; // nothing above U+10FFFF
    } else {
        // 0x80 to 0xc1 are continuation bytes or overlong leads, and nothing valid starts above
        // 0xf4.
        return 0;
    }
    // The size test comes first, so a sequence cut off at the end is refused before its missing
    // bytes are read.
    if (at + length > text.size() || byte(at + 1) < low || byte(at + 1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(at + i) < 0x80 || byte(at + i) > 0xbf)
            return 0;
    return length;
}

} // namespace

std::string decodeOctalEscapes(const std::string &text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // "\040" gives 0*64 + 4*8 + 0 = 32, a blank. Decoded bytes are not scanned again:
        // "\134040" becomes a backslash followed by "040". An incomplete escape is copied as it
        // stands.
        if (text[i] == '\\' && i + 3 < text.size() && isOctal(text[i + 1]) && isOctal(text[i + 2])
            && isOctal(text[i + 3])) {
            out += char((text[i + 1] - '0') * 64 + (text[i + 2] - '0') * 8 + (text[i + 3] - '0'));
            i += 3;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string decodeUdevEscapes(const std::string &text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // "\x20" gives 2*16 + 0 = 32; both digits must be hexadecimal, or the backslash is copied
        // as it stands.
        if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x' && hexValue(text[i + 2]) >= 0
            && hexValue(text[i + 3]) >= 0) {
            out += char(hexValue(text[i + 2]) * 16 + hexValue(text[i + 3]));
            i += 3;
        } else {
            out += text[i];
        }
    }
    return out;
}

bool isUtf8(const std::string &text)
{
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = sequenceLength(text, i);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

std::string toValidUtf8(const std::string &text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = sequenceLength(text, i);
        if (length == 0) {
            // Moving on by one byte finds the next valid start: e2 82 41 becomes two U+FFFD and
            // then "A".
            out += "\xef\xbf\xbd";
            ++i;
        } else {
            out.append(text, i, length);
            i += length;
        }
    }
    return out;
}
