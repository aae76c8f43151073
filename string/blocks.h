// Blocks of 16, 32 and 64 bytes for the scan, the copy and the reversal: for each width, what
// varies with it (the vector type, its loads and stores, and the two byte-wise operations the scan
// tests with). Which widths a level's build uses is said once, at the end.
#ifndef STRKIT_BLOCKS_H
#define STRKIT_BLOCKS_H

#include <immintrin.h>

#include <cstddef>
#include <cstdint>

// An aligned block never crosses a page boundary, nor does an aligned group of them (terminator.h).
inline constexpr std::size_t page_size = 4096;

// On the aligned loads, which the scan uses on a block that holds a byte of the string, and on the
// copy's reads of the whole of str1: the bytes before the string and past its terminator are read
// but ignored, which the address sanitizer cannot tell from an overrun, nor ThreadSanitizer from a
// race with a thread that writes them.
#define READS_WHOLE_BLOCK __attribute__((no_sanitize("address", "thread")))

// Each unit gets its own copy of these types, with internal linkage: functions that an unoptimised
// build leaves out of line stay local to the unit's module, not defined (and exported) by it. The
// header is the units' own, never installed, so no two of its copies can meet. A unit uses some
// of the members only, which clang's -Wunused-member-function (in a parent project's -Weverything)
// would report of internal ones. The vector types are declared may_alias, so reading any bytes
// through them is defined for the compiler.
namespace { // NOLINT(cert-dcl59-cpp): internal linkage is the point, as above
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wunused-member-function"
#endif

template <std::size_t width>
struct Block;

// SSE2, the x86-64 baseline.
template <>
struct Block<16> {
    using vector = __m128i;
    static constexpr std::size_t size = 16;
    READS_WHOLE_BLOCK static vector load(const char *p)
    {
        return _mm_load_si128(reinterpret_cast<const vector *>(p));
    }
    // Unaligned, of bytes of one object, some of which may lie past its string's terminator.
    // The load itself is here, not in a call to loadu, which the sanitizers would instrument.
    READS_WHOLE_BLOCK static vector loadu_whole(const char *p)
    {
        return _mm_loadu_si128(reinterpret_cast<const vector *>(p));
    }
    static vector loadu(const char *p) { return _mm_loadu_si128(reinterpret_cast<const vector *>(p)); }
    static void storeu(char *p, vector v) { _mm_storeu_si128(reinterpret_cast<vector *>(p), v); }
    // Bit i set where byte i is zero.
    static std::uint64_t zero_mask(vector v)
    {
        return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128())));
    }
    // The unsigned byte-wise minimum: a zero byte where either block has one.
    static vector bytewise_min(vector a, vector b) { return _mm_min_epu8(a, b); }
};

#ifdef __AVX2__
template <>
struct Block<32> {
    using vector = __m256i;
    static constexpr std::size_t size = 32;
    READS_WHOLE_BLOCK static vector load(const char *p)
    {
        return _mm256_load_si256(reinterpret_cast<const vector *>(p));
    }
    static vector loadu(const char *p) { return _mm256_loadu_si256(reinterpret_cast<const vector *>(p)); }
    static void storeu(char *p, vector v) { _mm256_storeu_si256(reinterpret_cast<vector *>(p), v); }
    static std::uint64_t zero_mask(vector v)
    {
        return static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, _mm256_setzero_si256())));
    }
    static vector bytewise_min(vector a, vector b) { return _mm256_min_epu8(a, b); }
};
#endif

#ifdef __AVX512BW__
template <>
struct Block<64> {
    using vector = __m512i;
    static constexpr std::size_t size = 64;
    READS_WHOLE_BLOCK static vector load(const char *p) { return _mm512_load_si512(p); }
    static vector loadu(const char *p) { return _mm512_loadu_si512(p); }
    static void storeu(char *p, vector v) { _mm512_storeu_si512(p, v); }
    static std::uint64_t zero_mask(vector v) { return _mm512_testn_epi8_mask(v, v); }
    static vector bytewise_min(vector a, vector b) { return _mm512_min_epu8(a, b); }
};
#endif

#if defined(__clang__)
#pragma clang diagnostic pop
#endif
} // namespace
#undef READS_WHOLE_BLOCK

// The widths a level's build uses: its widest block; but 512-bit instructions lower the clock of
// the cores that have them, which only a long string repays, so blocks wider than 32 bytes only
// past a string's first wide_blocks_from bytes (and so at no length that strdemo's buffers hold).
// The baseline reverses with byte swaps of 8-byte words; SSSE3's byte shuffle reverses a block.
#if defined(__AVX512BW__)
inline constexpr std::size_t widest_block = 64;
#elif defined(__AVX2__)
inline constexpr std::size_t widest_block = 32;
#else
inline constexpr std::size_t widest_block = 16;
#endif
inline constexpr std::size_t narrow_block = widest_block < 32 ? widest_block : 32;
inline constexpr std::size_t wide_blocks_from = 4096;
#ifdef __SSSE3__
inline constexpr bool reverses_with_shuffles = true;
#else
inline constexpr bool reverses_with_shuffles = false;
#endif

#endif
