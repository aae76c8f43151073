// The copy of a program's 30-byte buffer, str1 in mystrcpy, with the level's blocks (blocks.h).
#ifndef STRKIT_COPY_H
#define STRKIT_COPY_H

#include <cstddef>
#include <cstdint>

#include "blocks.h"
#include "buffers.h"
#include "terminator.h"

// Copies the n bytes at from to to, Piece::size <= n <= 2 * Piece::size, as two pieces: one at
// the start, one ending at n, overlapping it where n is less than twice the piece. (In an unnamed
// namespace, as blocks.h's types are: an unoptimised build leaves apply out of line.)
namespace { // NOLINT(cert-dcl59-cpp): internal linkage is the point
template <class Piece>
struct CopyTwoPieces {
    static void apply(char *to, const char *from, std::size_t n)
    {
        Piece::storeu(to, Piece::loadu(from));
        Piece::storeu(to + n - Piece::size, Piece::loadu(from + n - Piece::size));
    }
};
} // namespace

// Copies the n bytes at from to to, 1 <= n <= 32, Block one of 16 bytes: in two pieces
// (with_two_pieces, blocks.h).
template <class Block>
static inline void copy_short(char *to, const char *from, std::size_t n)
{
    with_two_pieces<Block, CopyTwoPieces>(n, to, from, n);
}

// The index of the terminator in the buffer, or buffer_size if it has none: two 16-byte reads, one
// at its start and one ending at its end, read all of it and nothing else.
template <class Block>
static inline std::size_t terminator_in_buffer(const char *buffer)
{
    static_assert(Block::size == 16 && buffer_size <= 2 * Block::size);
    constexpr std::size_t tail = buffer_size - Block::size;
    const std::uint64_t zeros = Block::zero_mask(Block::loadu_whole(buffer)) |
                                Block::zero_mask(Block::loadu_whole(buffer + tail)) << tail;
    return zeros != 0 ? static_cast<std::size_t>(__builtin_ctzll(zeros)) : buffer_size;
}

// A buffer without a terminator (or any, read plainly): on to the one that follows, as strcpy
// would, in 16-byte pieces.
template <class Level>
[[gnu::cold, gnu::noinline]] static void copy_to_the_terminator(char *dest, const char *buffer, bool plainly)
{
    using Block = typename Level::template Of<16>;
    const std::size_t n = terminator_index<Level>(buffer, plainly) + 1;
    std::size_t i = 0;
    for (; n - i > 2 * Block::size; i += Block::size)
        Block::storeu(dest + i, Block::loadu(buffer + i));
    copy_short<Block>(dest + i, buffer + i, n - i);
}

// Copies the string in the buffer, and its terminator, to dest. Where the level has byte masks, one
// masked read of the buffer's 30 bytes, and one masked write of the string's; elsewhere two reads
// of the whole buffer and at most two pieces. Read plainly (under MemorySanitizer and valgrind,
// which would see the bytes past the terminator read: uninitialised, or racing with a thread that
// writes them), byte by byte up to the terminator.
template <class Level = LevelWidthPolicy>
static inline void copy_buffer(char *dest, const char *buffer, bool plainly)
{
    if (!plainly) {
        if constexpr (Level::masked_copy) {
            using Masked = typename Level::Masked;
            static_assert(buffer_size <= Masked::size);
            constexpr typename Masked::mask whole = (typename Masked::mask{1} << buffer_size) - 1;
            const auto bytes = Masked::load(buffer, whole);
            const auto zeros = Masked::zero_mask(bytes, whole);
            // The string and its terminator: the bits up to and including the lowest of zeros.
            if (zeros != 0) [[likely]]
                return Masked::store(dest, zeros ^ (zeros - 1), bytes);
        } else {
            const std::size_t n = terminator_in_buffer<typename Level::template Of<16>>(buffer);
            if (n != buffer_size) [[likely]]
                return copy_short<typename Level::template Of<16>>(dest, buffer, n + 1);
        }
    }
    copy_to_the_terminator<Level>(dest, buffer, plainly);
}

#endif
