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

// reverse_blocks with each of Blocks in turn, the widest first; blocks wider than narrow_block
// only for a string longer than wide_blocks_from (blocks.h). Returns the new i.
template <class Block, class... Narrower>
static inline std::size_t reverse_blocks_of(char *s, std::size_t len, std::size_t i)
{
    if (Block::size <= narrow_block || len > wide_blocks_from)
        i = reverse_blocks<Block>(s, len, i);
    if constexpr (sizeof...(Narrower) > 0)
        return reverse_blocks_of<Narrower...>(s, len, i);
    else
        return i;
}

// Reverses the len bytes at s in place with the blocks of the list, widest first; for an odd len
// the middle byte stays. The plain loop does the middle.
template <class... Blocks>
static inline void reverse_bytes(char *s, std::size_t len, BlockList<Blocks...>)
{
    std::size_t i = reverse_blocks_of<Blocks...>(s, len, 0);
    for (std::size_t j = len - i; j - i >= 2; i++) {
        j--;
        char t = s[i];
        s[i] = s[j];
        s[j] = t;
    }
}

// The same, with the level's blocks.
static inline void reverse_bytes(char *s, std::size_t len)
{
    reverse_bytes(s, len, ReversalBlocks{});
}

#endif
