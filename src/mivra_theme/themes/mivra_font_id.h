#pragma once

// The four typographies of a design system.
enum class MivraFontId { thin, light, regular, bold };

inline constexpr int mivraFontIdCount = 4;
