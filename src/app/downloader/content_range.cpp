/*
 * Cuts the header at the slash and then at the dash, and reads each piece as a plain decimal
 * number. A piece that does not fit empties the whole result, so a caller gets no half-filled
 * range.
 */
#include "downloader/content_range.h"

#include <algorithm>

namespace {

std::optional<qint64> number(const QByteArray &text)
{
    // toLongLong alone would also take a sign or blanks, as in "+5". A number too large for qint64
    // fails below.
    if (text.isEmpty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

} // namespace

std::optional<ContentRange> ContentRange::parse(const QByteArray &header)
{
    const QByteArray text = header.trimmed();
    if (!text.startsWith("bytes ") && !text.startsWith("BYTES "))
        return std::nullopt;
    const QByteArray spec = text.mid(6).trimmed();
    const auto slash = spec.indexOf('/');
    if (slash < 0)
        return std::nullopt;
    const QByteArray range = spec.left(slash);
    const QByteArray length = spec.mid(slash + 1);

    ContentRange result;
    if (length != "*") {
        result.completeLength = number(length);
        if (!result.completeLength)
            return std::nullopt;
    }
    if (range == "*")
        return result.completeLength ? std::optional<ContentRange>(result) : std::nullopt;
    const auto dash = range.indexOf('-');
    if (dash < 0)
        return std::nullopt;
    result.first = number(range.left(dash));
    result.last = number(range.mid(dash + 1));
    // The last position is inclusive: "0-99/100" fits, "0-100/100" does not.
    if (!result.first || !result.last || *result.first > *result.last
        || (result.completeLength && *result.last >= *result.completeLength))
        return std::nullopt;
    return result;
}
