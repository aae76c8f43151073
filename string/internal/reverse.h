// The reversal shared by both forms of mystrrev.
#ifndef STRKIT_REVERSE_H
#define STRKIT_REVERSE_H

#include <cstddef>
#include <cstdint>

#include "blocks.h"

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
        Block::storeu(s + i, Block::reversed(back1));
        Block::storeu(s + i + size, Block::reversed(back0));
        Block::storeu(s + j - 2 * size, Block::reversed(front1));
        Block::storeu(s + j - size, Block::reversed(front0));
    }
    for (; j - i >= 2 * size; i += size, j -= size) {
        auto front = Block::loadu(s + i), back = Block::loadu(s + j - size);
        Block::storeu(s + i, Block::reversed(back));
        Block::storeu(s + j - size, Block::reversed(front));
    }
    return i;
}

// Reverses the n bytes at p, Piece::size <= n <= 2 * Piece::size, with two pieces: one at the
// start, one ending at n, overlapping it where n is less than twice the piece. Both are loaded
// before either is stored, so the bytes they share are written twice, the same both times.
namespace { // NOLINT(cert-dcl59-cpp): internal linkage, as blocks.h's types have
template <class Piece>
struct ReverseTwoPieces {
    static void apply(char *p, std::size_t n)
    {
        const auto front = Piece::loadu(p), back = Piece::loadu(p + n - Piece::size);
        Piece::storeu(p, Piece::reversed(back));
        Piece::storeu(p + n - Piece::size, Piece::reversed(front));
    }
};
} // namespace

// Reverses the n bytes at p, n < 2 * Block::size, Block one of 16 bytes: in two pieces
// (with_two_pieces, blocks.h); for an odd n the middle byte stays.
template <class Block>
static inline void reverse_middle(char *p, std::size_t n)
{
    if (n >= 2)
        with_two_pieces<Block, ReverseTwoPieces>(n, p, n);
}

// Reverses the len bytes at s in place, from i at the front and len - i at the back: with each of
// Blocks in turn, the widest first, blocks wider than narrow only for a string longer than
// wide_blocks_from (blocks.h); then what the narrowest, 16-byte, blocks leave in the middle.
template <std::size_t narrow, class Block, class... Narrower>
static inline void reverse_blocks_of(char *s, std::size_t len, std::size_t i)
{
    if (Block::size <= narrow || len > wide_blocks_from)
        i = reverse_blocks<Block>(s, len, i);
    if constexpr (sizeof...(Narrower) > 0)
        reverse_blocks_of<narrow, Narrower...>(s, len, i);
    else
        reverse_middle<Block>(s + i, len - 2 * i);
}

// Reverses the len bytes at s in place with the blocks of the list, the widest first.
template <std::size_t narrow, class... Blocks>
static inline void reverse_bytes(char *s, std::size_t len, BlockList<Blocks...>)
{
    reverse_blocks_of<narrow, Blocks...>(s, len, 0);
}

// The same, with the level's blocks (WidthPolicy, blocks.h). A string shorter than two 16-byte blocks is
// reversed in the caller; a longer one out of line, so that a short one's call does without the
// frame that the blocks' loops need (realigned to 32 bytes in gcc's AVX builds) and without
// vzeroupper.
template <class Level>
[[gnu::noinline]] static void reverse_long(char *s, std::size_t len)
{
    reverse_bytes<Level::narrow>(s, len, typename Level::Reversal{});
}

template <class Level = LevelWidthPolicy>
static inline void reverse_bytes(char *s, std::size_t len)
{
    using Narrowest = typename Level::NarrowestReversal;
    if (len < 2 * Narrowest::size)
        reverse_middle<Narrowest>(s, len);
    else
        reverse_long<Level>(s, len);
}

#endif
