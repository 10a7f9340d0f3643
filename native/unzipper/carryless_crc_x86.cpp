#include "carryless_crc.h"

#include <immintrin.h>

// Folding with carry-less multiplication, for the reflected polynomial
// 0xEDB88320: four 128-bit lanes are carried 512 bits forward per step,
// folded into one, reduced to 64 and then 32 bits (Barrett). The constants
// are x^n mod P for the distances folded, bit-reflected.
namespace {

__attribute__((target("pclmul,sse4.1"))) inline __m128i load(const unsigned char *at)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
}

// x carried forward by the distance the constants stand for, plus the next block.
__attribute__((target("pclmul,sse4.1"))) inline __m128i carry(__m128i x, __m128i constants, __m128i next)
{
    return _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(x, constants, 0x00),
                                       _mm_clmulepi64_si128(x, constants, 0x11)),
                         next);
}

} // namespace

bool CarrylessCrc::available()
{
    static const bool has = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
    return has;
}

__attribute__((target("pclmul,sse4.1"))) std::uint32_t CarrylessCrc::fold(std::uint32_t crc, const unsigned char *bytes,
                                                                          std::size_t length)
{
    const __m128i by512 = _mm_set_epi64x(0x1c6e41596, 0x154442bd4);
    const __m128i by128 = _mm_set_epi64x(0x0ccaa009e, 0x1751997d0);
    const __m128i by64 = _mm_set_epi64x(0, 0x163cd6124);
    const __m128i barrett = _mm_set_epi64x(0x1f7011641, 0x1db710641);
    const __m128i low32 = _mm_set_epi32(0, 0, 0, -1);

    __m128i x1 = _mm_xor_si128(load(bytes), _mm_cvtsi32_si128(int(crc)));
    __m128i x2 = load(bytes + 16);
    __m128i x3 = load(bytes + 32);
    __m128i x4 = load(bytes + 48);
    bytes += 64;
    length -= 64;
    for (; length >= 64; length -= 64, bytes += 64) {
        x1 = carry(x1, by512, load(bytes));
        x2 = carry(x2, by512, load(bytes + 16));
        x3 = carry(x3, by512, load(bytes + 32));
        x4 = carry(x4, by512, load(bytes + 48));
    }
    x1 = carry(x1, by128, x2);
    x1 = carry(x1, by128, x3);
    x1 = carry(x1, by128, x4);
    for (; length >= 16; length -= 16, bytes += 16)
        x1 = carry(x1, by128, load(bytes));

    // 128 to 64 bits, with the 32 zero bits the CRC appends.
    x1 = _mm_xor_si128(_mm_clmulepi64_si128(by128, x1, 0x01), _mm_srli_si128(x1, 8));
    x1 = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(x1, low32), by64, 0x00), _mm_srli_si128(x1, 4));
    // 64 to 32 bits.
    const __m128i before = x1;
    x1 = _mm_clmulepi64_si128(_mm_and_si128(x1, low32), barrett, 0x10);
    x1 = _mm_clmulepi64_si128(_mm_and_si128(x1, low32), barrett, 0x00);
    return std::uint32_t(_mm_extract_epi32(_mm_xor_si128(x1, before), 1));
}
