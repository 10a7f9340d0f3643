#pragma once

#include <QByteArray>

#include <optional>

// The "Content-Range" header of a byte-range answer: "bytes first-last/length"
// or "bytes first-last/*" with 206, "bytes */length" with 416.
struct ContentRange
{
    std::optional<qint64> first; // absent in the "*/length" form
    std::optional<qint64> last;
    std::optional<qint64> completeLength; // absent when given as "*"

    bool operator==(const ContentRange &) const = default;

    // Nothing when the header is missing or not one of these forms.
    static std::optional<ContentRange> parse(const QByteArray &header);
};
