/*
 * Rebuilds text from two number sequences, pair by pair.
 */
#include "env/env.h"

#include <QList>

QString Env::decode(std::span<const std::uint32_t> a, std::span<const std::uint32_t> b)
{
    // The shorter span sets the length, so surplus numbers are ignored.
    const auto length = std::min(a.size(), b.size());
    QList<char32_t> codes(static_cast<qsizetype>(length));
    for (std::size_t i = 0; i < length; ++i)
        codes[qsizetype(i)] = char32_t(a[i] ^ b[i]);
    return QString::fromUcs4(codes.constData(), codes.size());
}
