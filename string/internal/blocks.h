// Blocks of 16, 32 and 64 bytes for the scan, the copy and the reversal: for each width, what
// varies with it (the vector type, its loads and stores, the two byte-wise operations the scan
// tests with, and the block with its bytes in reverse order). Which widths a level's build uses is
// said once, at the end.
#ifndef STRKIT_BLOCKS_H
#define STRKIT_BLOCKS_H

#include <immintrin.h>

#include <cstddef>
#include <cstdint>
#include <type_traits>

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
#ifdef __SSSE3__
    static vector reversed(vector v)
    {
        return _mm_shuffle_epi8(v, _mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15));
    }
#endif
};

// Two 8-byte words as one 16-byte piece: the baseline's reversal, which has no byte shuffle, swaps
// their bytes. (SSE2's word shuffles and shifts take seven instructions a block and measured
// slower: HACKING.md, "Performance".) One 16-byte integer rather than a pair: an unoptimised build
// with -ftrivial-auto-var-init puts a pair's temporaries on the stack, where the stack protector
// guards them.
__extension__ typedef unsigned __int128 word_pair;
static inline word_pair reversed_word_pair(word_pair v)
{
    auto low = static_cast<std::uint64_t>(v), high = static_cast<std::uint64_t>(v >> 64);
    return word_pair{__builtin_bswap64(low)} << 64 | __builtin_bswap64(high);
}

// A word of 16, 8, 4, 2 or 1 bytes as a piece of a block: loaded and stored at any address,
// reversed with byte swaps. The copy and the reversal take what is short of a 16-byte block in
// pieces.
template <class Word>
struct Piece {
    using vector = Word;
    typedef Word __attribute__((__may_alias__, __aligned__(1))) unaligned;
    static constexpr std::size_t size = sizeof(Word);
    static vector loadu(const char *p) { return *reinterpret_cast<const unaligned *>(p); }
    static void storeu(char *p, vector v) { *reinterpret_cast<unaligned *>(p) = v; }
    static vector reversed(vector v)
    {
        if constexpr (size == 16) {
            return reversed_word_pair(v);
        } else if constexpr (size == 8) {
            return __builtin_bswap64(v);
        } else if constexpr (size == 4) {
            return __builtin_bswap32(v);
        } else if constexpr (size == 2) {
            return __builtin_bswap16(v);
        } else {
            static_assert(size == 1);
            return v;
        }
    }
};
using WordPair = Piece<word_pair>;

// Calls Action<P>::apply(args...) with the piece P for a span of n bytes, 1 <= n <= 2 * Block::size,
// Block one of 16 bytes (or the baseline's WordPair): the largest of Block and the 8-, 4-, 2- and
// 1-byte words not larger than n, so that two of them, one at the span's start and one ending at
// its end, cover it. The copy and the reversal take what is short of a block in such two pieces.
template <class Block, template <class> class Action, class... Args>
static inline void with_two_pieces(std::size_t n, Args... args)
{
    static_assert(Block::size == 16);
    if (n >= 16)
        Action<Block>::apply(args...);
    else if (n >= 8)
        Action<Piece<std::uint64_t>>::apply(args...);
    else if (n >= 4)
        Action<Piece<std::uint32_t>>::apply(args...);
    else if (n >= 2)
        Action<Piece<std::uint16_t>>::apply(args...);
    else
        Action<Piece<std::uint8_t>>::apply(args...);
}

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
    // Each 16-byte lane reversed, then the lanes swapped.
    static vector reversed(vector v)
    {
        const auto lanes = _mm256_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3,
                                           4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
        return _mm256_permute4x64_epi64(_mm256_shuffle_epi8(v, lanes), 0x4e);
    }
};
#endif

#ifdef __AVX512BW__
#if !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
template <>
struct Block<64> {
    using vector = __m512i;
    static constexpr std::size_t size = 64;
    READS_WHOLE_BLOCK static vector load(const char *p) { return _mm512_load_si512(p); }
    static vector loadu(const char *p) { return _mm512_loadu_si512(p); }
    static void storeu(char *p, vector v) { _mm512_storeu_si512(p, v); }
    static std::uint64_t zero_mask(vector v) { return _mm512_testn_epi8_mask(v, v); }
    static vector bytewise_min(vector a, vector b) { return _mm512_min_epu8(a, b); }
    // Each 16-byte lane reversed (bytes 15 down to 0, as its two 8-byte halves, high half first),
    // then the lanes in reverse order. (gcc 12 warns of the undefined vector that its own headers
    // pass to the lane shuffle: its bug 105593, mended in gcc 13.)
    static vector reversed(vector v)
    {
        const auto lanes =
            _mm512_set4_epi64(0x0001020304050607, 0x08090a0b0c0d0e0f, 0x0001020304050607, 0x08090a0b0c0d0e0f);
        auto r = _mm512_shuffle_epi8(v, lanes);
        return _mm512_shuffle_i64x2(r, r, 0x1b);
    }
};
#if !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#endif

// The buffer's bytes as one 32-byte vector with a bit mask of bytes: a masked read loads, and a
// masked write stores, the bytes of the mask alone, and touches no other byte, so neither can
// fault past the buffer. (EVEX-encoded 256-bit instructions, which leave the clock as it is.)
struct MaskedBlock;
#ifdef __AVX512BW__
struct MaskedBlock {
    using vector = __m256i;
    using mask = std::uint32_t;
    static constexpr std::size_t size = 32;
    READS_WHOLE_BLOCK static vector load(const char *p, mask m) { return _mm256_maskz_loadu_epi8(m, p); }
    // Bit i set where byte i is zero, of the bytes in m.
    static mask zero_mask(vector v, mask m) { return _mm256_mask_testn_epi8_mask(m, v, v); }
    static void store(char *p, mask m, vector v) { _mm256_mask_storeu_epi8(p, m, v); }
};
#endif

#if defined(__clang__)
#pragma clang diagnostic pop
#endif
} // namespace
#undef READS_WHOLE_BLOCK

// The widths a level's build uses, from its widest block (WidthPolicy<widest_block>): blocks of up to
// 32 bytes through a string's first wide_blocks_from bytes, its widest from there; 512-bit
// instructions lower the clock of the cores that have them, which only a long string repays, and
// strdemo's buffers never hold one. The reversal takes its blocks widest first, down to 16 bytes:
// SSSE3's byte shuffle reverses a block; the baseline reverses 8-byte words with byte swaps. Where
// the level has byte masks (AVX-512BW, with its 64-byte blocks), the copy reads the buffer in one
// masked read and writes the string in one masked write.
//
// Family supplies the types, Family::Of<width>, Family::NarrowestReversal and Family::Masked:
// NativeBlocks in the library, a test's stand-ins there, so that what each level uses where runs
// on any CPU.
#if defined(__AVX512BW__)
inline constexpr std::size_t widest_block = 64;
#define STRKIT_TARGET_BLOCKS "64-byte blocks (__AVX512BW__ is defined)"
#elif defined(__AVX2__)
inline constexpr std::size_t widest_block = 32;
#define STRKIT_TARGET_BLOCKS "32-byte blocks (__AVX2__ is defined, __AVX512BW__ not)"
#else
inline constexpr std::size_t widest_block = 16;
#define STRKIT_TARGET_BLOCKS "16-byte blocks (neither __AVX2__ nor __AVX512BW__ is defined)"
#endif
#ifdef STRKIT_WIDEST_BLOCK
#define STRKIT_TEXT(x) #x
#define STRKIT_TEXT_OF(x) STRKIT_TEXT(x)
#define STRKIT_RECORD_BLOCKS STRKIT_TEXT_OF(STRKIT_WIDEST_BLOCK) "-byte blocks"
static_assert(widest_block == STRKIT_WIDEST_BLOCK,
              "the level's record (cmake/levels.cmake) gives this build " STRKIT_RECORD_BLOCKS
              ", its compiler's target " STRKIT_TARGET_BLOCKS ": an option that reached the compiler "
              "after the level's own (a compiler wrapper's -mavx2 or -march, say) changed the level's "
              "instruction set; leave it out of the compiler that builds strkit");
#undef STRKIT_RECORD_BLOCKS
#undef STRKIT_TEXT_OF
#undef STRKIT_TEXT
#endif
#undef STRKIT_TARGET_BLOCKS
inline constexpr std::size_t wide_blocks_from = 4096;
template <class... Blocks>
struct BlockList {
};
#ifdef __SSSE3__
using NarrowestReversalBlock = Block<16>;
#else
using NarrowestReversalBlock = WordPair;
#endif

struct NativeBlocks {
    template <std::size_t width>
    using Of = Block<width>;
    using NarrowestReversal = NarrowestReversalBlock;
    using Masked = MaskedBlock;
};

template <std::size_t widest, class Family = NativeBlocks>
struct WidthPolicy {
    template <std::size_t width>
    using Of = typename Family::template Of<width>;
    static constexpr std::size_t narrow = widest < 32 ? widest : 32;
    using Scan = Of<narrow>;
    using WideScan = Of<widest>;
    using NarrowestReversal = typename Family::NarrowestReversal;
    using Reversal = std::conditional_t<
        widest == 64, BlockList<Of<64>, Of<32>, NarrowestReversal>,
        std::conditional_t<widest == 32, BlockList<Of<32>, NarrowestReversal>, BlockList<NarrowestReversal>>>;
    static constexpr bool masked_copy = widest == 64;
    using Masked = typename Family::Masked;
};
using LevelWidthPolicy = WidthPolicy<widest_block>;

#endif
