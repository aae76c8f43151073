// Compiled in before a unit or test of the x86-64-v4 code (-include), at x86-64-v3: AVX-512's
// intrinsics from SIMDe's portable implementations, under their own names, and __AVX512F__ and
// __AVX512BW__ defined, so that blocks.h takes its AVX-512 code and the code runs on a CPU without
// AVX-512. What SIMDe 0.7.4 lacks of what blocks.h uses is here, each masked read and write touching
// the bytes of its mask alone, as the instructions do: a portable form that reads all 32 bytes and
// blends would fault at a page edge where the library does not.
#ifndef STRKIT_PORTABLE_AVX512_H
#define STRKIT_PORTABLE_AVX512_H

#if defined(__AVX512F__) || !defined(__AVX2__)
#error "for a build at x86-64-v3 (AVX2 without AVX-512)"
#endif

// The compiler's own declarations first, so that SIMDe's names, once defined, are used everywhere
// after, blocks.h's include of the header included already.
#include <immintrin.h>

#define SIMDE_ENABLE_NATIVE_ALIASES
#include <simde/x86/avx512.h>

#include <cstdint>

// The portable 64-byte vectors pass by value between functions of the unit alone, all internal, so
// the calling convention that clang warns they change is nobody's: for the rest of the unit.
#pragma GCC diagnostic ignored "-Wpsabi"

// Defined after SIMDe, which would otherwise take the CPU for one with AVX-512. (The compiler's own
// names, reserved, are the point here and below.)
// NOLINTBEGIN(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
#define __AVX512F__ 1
#define __AVX512BW__ 1
// NOLINTEND(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)

namespace { // NOLINT(cert-dcl59-cpp): internal linkage, as blocks.h's types
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wunused-function"
#endif
// Bit i set where byte i of a & b is zero.
inline std::uint64_t portable_mm512_testn_epi8_mask(simde__m512i a, simde__m512i b)
{
    return simde_mm512_cmpeq_epi8_mask(simde_mm512_and_si512(a, b), simde_mm512_setzero_si512());
}
inline std::uint32_t portable_mm256_testn_epi8_mask(__m256i a, __m256i b)
{
    return static_cast<std::uint32_t>(
        _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_and_si256(a, b), _mm256_setzero_si256())));
}
inline std::uint32_t portable_mm256_mask_testn_epi8_mask(std::uint32_t m, __m256i a, __m256i b)
{
    return m & portable_mm256_testn_epi8_mask(a, b);
}
// The bytes of m from p, zero elsewhere; no other byte at p is read. As the instruction it stands in
// for, it reads the whole of the copy's buffer, past the terminator too, which the sanitizers do not
// check (blocks.h's READS_WHOLE_BLOCK).
__attribute__((no_sanitize("address", "thread"))) inline __m256i
portable_mm256_maskz_loadu_epi8(std::uint32_t m, const void *p)
{
    alignas(32) unsigned char bytes[32] = {};
    for (int i = 0; i < 32; i++)
        if (m >> i & 1)
            bytes[i] = static_cast<const volatile unsigned char *>(p)[i];
    return _mm256_load_si256(reinterpret_cast<const __m256i *>(bytes));
}
// The bytes of m of v to p; no other byte at p is written.
inline void portable_mm256_mask_storeu_epi8(void *p, std::uint32_t m, __m256i v)
{
    alignas(32) unsigned char bytes[32];
    _mm256_store_si256(reinterpret_cast<__m256i *>(bytes), v);
    for (int i = 0; i < 32; i++)
        if (m >> i & 1)
            static_cast<volatile unsigned char *>(p)[i] = bytes[i];
}
#if defined(__clang__)
#pragma clang diagnostic pop
#endif
} // namespace

// (Some are the compiler's own macros, clang's lane shuffle among them.)
#undef _mm512_testn_epi8_mask
#undef _mm256_testn_epi8_mask
#undef _mm256_mask_testn_epi8_mask
#undef _mm256_maskz_loadu_epi8
#undef _mm256_mask_storeu_epi8
#undef _mm512_shuffle_i64x2
// NOLINTBEGIN(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
#define _mm512_testn_epi8_mask(a, b) portable_mm512_testn_epi8_mask(a, b)
#define _mm256_testn_epi8_mask(a, b) portable_mm256_testn_epi8_mask(a, b)
#define _mm256_mask_testn_epi8_mask(m, a, b) portable_mm256_mask_testn_epi8_mask(m, a, b)
#define _mm256_maskz_loadu_epi8(m, p) portable_mm256_maskz_loadu_epi8(m, p)
#define _mm256_mask_storeu_epi8(p, m, v) portable_mm256_mask_storeu_epi8(p, m, v)
#define _mm512_shuffle_i64x2(a, b, imm) simde_mm512_shuffle_i64x2(a, b, imm)
// NOLINTEND(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)

#endif
