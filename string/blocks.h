// Blocks of bytes for the scans and the reversal, one type for each width that the target's
// features allow, chosen at compile time. Each has its size and, where the scan uses it, the size
// of a group of blocks that the scan tests at once.
#ifndef STRKIT_BLOCKS_H
#define STRKIT_BLOCKS_H

#include <immintrin.h>

#include <cstddef>
#include <cstdint>

// Every aligned group, and so every aligned block, lies within one page.
inline constexpr std::size_t page_size = 4096;

// On the aligned loads, which the scan uses on a block that holds a byte of the string, and on the
// copy's reads of the whole of str1: the bytes before the string and past its terminator are read
// but ignored, which the address sanitizer
// cannot tell from an overrun, nor ThreadSanitizer from a race with a thread that writes them.
#define READS_WHOLE_BLOCK __attribute__((no_sanitize("address", "thread")))

// The vector types are declared may_alias, so reading any bytes through them is defined for the
// compiler. least() is the unsigned byte-wise least of two blocks: it has a zero byte where either
// has one.

// Each unit gets its own copy of these types, with internal linkage: functions that an unoptimised
// build leaves out of line stay local to the unit's module, not defined (and exported) by it. The
// header is the units' own, never installed, so no two of its copies can meet.
// A unit uses some of the members only, which clang's -Wunused-member-function (in a parent
// project's -Weverything) would report of internal ones.
namespace { // NOLINT(cert-dcl59-cpp): internal linkage is the point, as above
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wunused-member-function"
#endif

// Two 8-byte words, reversed with byte swaps: the x86-64 baseline's reversal. One 16-byte integer
// rather than a pair: an unoptimised build with -ftrivial-auto-var-init puts a pair's temporaries
// on the stack, where the stack protector guards them.
struct WordPair {
    __extension__ typedef unsigned __int128 vector;
    typedef vector __attribute__((__may_alias__, __aligned__(1))) unaligned;
    static constexpr std::size_t size = 16;
    static vector loadu(const char *p) { return *reinterpret_cast<const unaligned *>(p); }
    static void storeu(char *p, vector v) { *reinterpret_cast<unaligned *>(p) = v; }
    static vector reversed(vector v)
    {
        auto low = static_cast<std::uint64_t>(v), high = static_cast<std::uint64_t>(v >> 64);
        return vector{__builtin_bswap64(low)} << 64 | __builtin_bswap64(high);
    }
};

// SSE2 (the baseline) for the scan; SSSE3's byte shuffle for the reversal.
struct Block16 {
    using vector = __m128i;
    static constexpr std::size_t size = 16;
    static constexpr std::size_t group_size = 128;
    READS_WHOLE_BLOCK static vector load(const char *p)
    {
        return _mm_load_si128(reinterpret_cast<const vector *>(p));
    }
    static vector loadu(const char *p) { return _mm_loadu_si128(reinterpret_cast<const vector *>(p)); }
    // The same, of bytes of one object that may lie past its string's terminator.
    READS_WHOLE_BLOCK static vector loadu_whole(const char *p) { return loadu(p); }
    static void storeu(char *p, vector v) { _mm_storeu_si128(reinterpret_cast<vector *>(p), v); }
    static vector least(vector a, vector b) { return _mm_min_epu8(a, b); }
    // Bit i set where byte i is zero.
    static std::uint64_t zeros(vector v)
    {
        return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128())));
    }
#ifdef __SSSE3__
    static vector reversed(vector v)
    {
        return _mm_shuffle_epi8(v, _mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15));
    }
#endif
};

#ifdef __AVX2__
struct Block32 {
    using vector = __m256i;
    static constexpr std::size_t size = 32;
    static constexpr std::size_t group_size = 256;
    READS_WHOLE_BLOCK static vector load(const char *p)
    {
        return _mm256_load_si256(reinterpret_cast<const vector *>(p));
    }
    static vector loadu(const char *p) { return _mm256_loadu_si256(reinterpret_cast<const vector *>(p)); }
    static void storeu(char *p, vector v) { _mm256_storeu_si256(reinterpret_cast<vector *>(p), v); }
    static vector least(vector a, vector b) { return _mm256_min_epu8(a, b); }
    static std::uint64_t zeros(vector v)
    {
        return static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, _mm256_setzero_si256())));
    }
    // The shuffle reverses each 16-byte lane; the permutation swaps the lanes.
    static vector reversed(vector v)
    {
        const vector lanes = _mm256_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3,
                                             4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
        return _mm256_permute4x64_epi64(_mm256_shuffle_epi8(v, lanes), 0x4e);
    }
};
#endif

#ifdef __AVX512BW__
// gcc 12 warns of the undefined vector that its own headers pass to the lane shuffle (its bug
// 105593, mended in gcc 13).
#if !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
struct Block64 {
    using vector = __m512i;
    static constexpr std::size_t size = 64;
    static constexpr std::size_t group_size = 512;
    READS_WHOLE_BLOCK static vector load(const char *p) { return _mm512_load_si512(p); }
    static vector loadu(const char *p) { return _mm512_loadu_si512(p); }
    static void storeu(char *p, vector v) { _mm512_storeu_si512(p, v); }
    static vector least(vector a, vector b) { return _mm512_min_epu8(a, b); }
    static std::uint64_t zeros(vector v) { return _mm512_testn_epi8_mask(v, v); }
    // The shuffle reverses each 16-byte lane; the lane shuffle puts the four lanes in reverse order.
    static vector reversed(vector v)
    {
        // Bytes 15 down to 0 in each lane, as its two 8-byte halves, high half first.
        const vector lanes =
            _mm512_set4_epi64(0x0001020304050607, 0x08090a0b0c0d0e0f, 0x0001020304050607, 0x08090a0b0c0d0e0f);
        vector r = _mm512_shuffle_epi8(v, lanes);
        return _mm512_shuffle_i64x2(r, r, 0x1b);
    }
};
#if !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#endif

#if defined(__clang__)
#pragma clang diagnostic pop
#endif
} // namespace

// The blocks of the scan: the widest the target has, except that 512-bit instructions lower the
// clock of the cores that have them, which only a long string repays. Those use 32-byte blocks
// through a string's first wide_blocks_from bytes (and so at every length that strdemo's buffers
// hold), and 64-byte ones after them.
inline constexpr std::size_t wide_blocks_from = 4096;
#if defined(__AVX512BW__)
using ScanBlock = Block32;
using WideScanBlock = Block64;
#elif defined(__AVX2__)
using ScanBlock = Block32;
using WideScanBlock = Block32;
#else
using ScanBlock = Block16;
using WideScanBlock = Block16;
#endif
#undef READS_WHOLE_BLOCK

// A scan's block and group divide a page, so that an aligned one never crosses into the next.
template <class Block>
inline constexpr bool divides_a_page =
    page_size % Block::group_size == 0 && Block::group_size % Block::size == 0;
static_assert(divides_a_page<Block16>);
#ifdef __AVX2__
static_assert(divides_a_page<Block32>);
#endif
#ifdef __AVX512BW__
static_assert(divides_a_page<Block64>);
#endif

#endif
