#include <cstddef>
#include <cstdint>

#include "blocks.h"
#include "buffers.h"
#include "mystr.h"
#include "terminator.h"

namespace {

// Copies the n bytes at from to to, Piece::size <= n <= 2 * Piece::size, as two pieces: one at
// the start, one ending at n, overlapping it where n is less than twice the piece.
template <class Piece>
inline void copy_two_pieces(char *to, const char *from, std::size_t n)
{
    Piece::storeu(to, Piece::loadu(from));
    Piece::storeu(to + n - Piece::size, Piece::loadu(from + n - Piece::size));
}

// Copies the n bytes at from to to, 1 <= n <= 32, in at most two pieces of the largest size that n
// holds.
inline void copy_short(char *to, const char *from, std::size_t n)
{
    if (n >= 16)
        copy_two_pieces<Block<16>>(to, from, n);
    else if (n >= 8)
        copy_two_pieces<Piece<std::uint64_t>>(to, from, n);
    else if (n >= 4)
        copy_two_pieces<Piece<std::uint32_t>>(to, from, n);
    else if (n >= 2)
        copy_two_pieces<Piece<std::uint16_t>>(to, from, n);
    else
        to[0] = from[0];
}

// The index of the terminator in str1, or buffer_size if it has none. str1 is the program's
// char[30], so two 16-byte reads, one at its start and one ending at its end, read all of it and
// nothing else. Under MemorySanitizer and valgrind, which would see the bytes past the terminator
// read (uninitialised, or racing with a thread that writes them), none: the plain scan instead.
inline std::size_t terminator_in_str1(bool plainly)
{
    if (plainly)
        return buffer_size;
    constexpr std::size_t tail = buffer_size - Block<16>::size;
    const std::uint64_t zeros = Block<16>::zero_mask(Block<16>::loadu_whole(str1)) |
                                Block<16>::zero_mask(Block<16>::loadu_whole(str1 + tail)) << tail;
    return zeros != 0 ? static_cast<std::size_t>(__builtin_ctzll(zeros)) : buffer_size;
}

// A str1 without a terminator (or any, under MemorySanitizer and valgrind): on to the one that
// follows, as strcpy would, in 16-byte pieces.
[[gnu::cold, gnu::noinline]] void copy_to_the_terminator(char *dest, bool plainly)
{
    const std::size_t n = terminator_index(str1, plainly) + 1;
    std::size_t i = 0;
    for (; n - i > 2 * Block<16>::size; i += Block<16>::size)
        Block<16>::storeu(dest + i, Block<16>::loadu(str1 + i));
    copy_short(dest + i, str1 + i, n - i);
}

} // namespace

void mystrcpy(char *dest)
{
    const bool plainly = scan_plainly();
    const std::size_t n = terminator_in_str1(plainly);
    if (n == buffer_size) [[unlikely]]
        return copy_to_the_terminator(dest, plainly);
    copy_short(dest, str1, n + 1);
}
