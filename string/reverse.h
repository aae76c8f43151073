// The reversal shared by both forms of mystrrev.
#ifndef STRKIT_REVERSE_H
#define STRKIT_REVERSE_H

#include <cstddef>
#include <cstdint>

#include "blocks.h"

namespace { // NOLINT(cert-dcl59-cpp): internal linkage, as for the blocks (and only the baseline uses it)
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wunused-member-function"
#endif

// Two 8-byte words, loaded, stored and reversed with byte swaps: the baseline's reversal, which has
// no byte shuffle. One 16-byte integer rather than a pair: an unoptimised build with
// -ftrivial-auto-var-init puts a pair's temporaries on the stack, where the stack protector
// guards them.
struct WordPair {
    __extension__ typedef unsigned __int128 vector;
    typedef vector __attribute__((__may_alias__, __aligned__(1))) unaligned;
    static constexpr std::size_t size = 16;
    static vector loadu(const char *p) { return *reinterpret_cast<const unaligned *>(p); }
    static void storeu(char *p, vector v) { *reinterpret_cast<unaligned *>(p) = v; }
};

#if defined(__clang__)
#pragma clang diagnostic pop
#endif
} // namespace

// The block v with its bytes in reverse order. A byte shuffle reverses each 16-byte lane; wider
// blocks then put their lanes in reverse order. (gcc 12 warns of the undefined vector that its own
// headers pass to the 512-bit lane shuffle: its bug 105593, mended in gcc 13.)
#if !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
template <class Block>
static inline typename Block::vector reversed(typename Block::vector v)
{
    if constexpr (Block::size == 16 && !reverses_with_shuffles) {
        auto low = static_cast<std::uint64_t>(v), high = static_cast<std::uint64_t>(v >> 64);
        return typename Block::vector{__builtin_bswap64(low)} << 64 | __builtin_bswap64(high);
    } else if constexpr (Block::size == 16) {
        return _mm_shuffle_epi8(v, _mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15));
    } else if constexpr (Block::size == 32) {
        const auto lanes = _mm256_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3,
                                           4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
        return _mm256_permute4x64_epi64(_mm256_shuffle_epi8(v, lanes), 0x4e);
    } else {
        // Bytes 15 down to 0 in each lane, as its two 8-byte halves, high half first.
        const auto lanes =
            _mm512_set4_epi64(0x0001020304050607, 0x08090a0b0c0d0e0f, 0x0001020304050607, 0x08090a0b0c0d0e0f);
        auto r = _mm512_shuffle_epi8(v, lanes);
        return _mm512_shuffle_i64x2(r, r, 0x1b);
    }
}
#if !defined(__clang__)
#pragma GCC diagnostic pop
#endif

// Swaps reversed blocks of the len bytes at s, from the front (from i) and the back (from len - i,
// one past it), two from each end at a time, then one, while the ends stay apart by what is
// swapped; less than two blocks are left in the middle. Returns the new i. (i by value: a local
// whose address is taken draws the stack protector in an unoptimised build.)
template <class Block>
static inline std::size_t reverse_blocks(char *s, std::size_t len, std::size_t i)
{
    constexpr std::size_t size = Block::size;
    std::size_t j = len - i;
    for (; j - i >= 4 * size; i += 2 * size, j -= 2 * size) {
        auto front0 = Block::loadu(s + i), front1 = Block::loadu(s + i + size);
        auto back0 = Block::loadu(s + j - 2 * size), back1 = Block::loadu(s + j - size);
        Block::storeu(s + i, reversed<Block>(back1));
        Block::storeu(s + i + size, reversed<Block>(back0));
        Block::storeu(s + j - 2 * size, reversed<Block>(front1));
        Block::storeu(s + j - size, reversed<Block>(front0));
    }
    for (; j - i >= 2 * size; i += size, j -= size) {
        auto front = Block::loadu(s + i), back = Block::loadu(s + j - size);
        Block::storeu(s + i, reversed<Block>(back));
        Block::storeu(s + j - size, reversed<Block>(front));
    }
    return i;
}

// reverse_blocks with blocks of width bytes, then of each narrower width down to 16 (as blocks.h
// says each level's build uses them). Returns the new i.
template <std::size_t width>
static inline std::size_t reverse_blocks_from(char *s, std::size_t len, std::size_t i)
{
    if constexpr (width > narrow_block) {
        if (len > wide_blocks_from)
            i = reverse_blocks<Block<width>>(s, len, i);
    } else if constexpr (width == 16 && !reverses_with_shuffles) {
        i = reverse_blocks<WordPair>(s, len, i);
    } else {
        i = reverse_blocks<Block<width>>(s, len, i);
    }
    if constexpr (width > 16)
        return reverse_blocks_from<width / 2>(s, len, i);
    else
        return i;
}

// Reverses the len bytes at s in place; for an odd len the middle byte stays. The widest blocks
// first, then each narrower width, and the plain loop does the middle.
static inline void reverse_bytes(char *s, std::size_t len)
{
    std::size_t i = reverse_blocks_from<widest_block>(s, len, 0);
    for (std::size_t j = len - i; j - i >= 2; i++) {
        j--;
        char t = s[i];
        s[i] = s[j];
        s[j] = t;
    }
}

#endif
