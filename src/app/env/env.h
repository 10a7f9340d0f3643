#pragma once

#include "env/env_keys.h"

#include <QString>
#include <cstdint>
#include <span>

// Build-time values. Each is stored obfuscated in the library and decoded on
// its first read; the decoded text is kept for the life of the process.
class Env
{
public:
#define MIVRA_ENV_DECLARE(key) static const QString &key();
    MIVRA_ENV_KEYS(MIVRA_ENV_DECLARE)
#undef MIVRA_ENV_DECLARE

    // Character i is the exclusive-or of a[i] and b[i].
    static QString decode(std::span<const std::uint32_t> a, std::span<const std::uint32_t> b);
};

namespace Environments {
inline const QString remote = QStringLiteral("remote");
inline const QString engineering = QStringLiteral("engineering");
inline const QString local = QStringLiteral("local");
} // namespace Environments
