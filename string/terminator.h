// Finding a string's terminator a block at a time, with the widest blocks the target has.
#ifndef STRKIT_TERMINATOR_H
#define STRKIT_TERMINATOR_H

#include <cstddef>
#include <cstdint>

#include "blocks.h"

// Under valgrind and MemorySanitizer the scan takes the plain loop, which reads exactly the
// string's bytes: both would report the block reads past the terminator, of bytes that may never
// have been written. MemorySanitizer is known when compiling; valgrind is asked with its client
// request, a few instructions that do nothing natively, with no symbol or library behind them.
// STRKIT_VALGRIND (the build's option) says whether the request is made; without it, memcheck
// reports those reads in the callers' programs.
#if defined(__has_feature)
#if __has_feature(memory_sanitizer)
#define STRKIT_MEMORY_SANITIZER
#endif
#endif
#ifdef STRKIT_MEMORY_SANITIZER
inline constexpr bool under_memory_sanitizer = true;
#else
inline constexpr bool under_memory_sanitizer = false;
#endif
#if STRKIT_VALGRIND
// The header also defines two printf-like functions with a va_list, which gcc's unoptimised builds
// emit though nothing calls them, and which would be guarded too.
#if !defined(__clang__)
#pragma GCC push_options
#pragma GCC optimize("no-stack-protector")
#endif
#include <valgrind/valgrind.h>
#if !defined(__clang__)
#pragma GCC pop_options
#endif
// The request passes its arguments in a local array of constants, which the stack protector would
// guard, giving the unit a reference to __stack_chk_fail; out of line and unguarded, it does not.
__attribute__((noinline, no_stack_protector)) static bool on_valgrind()
{
    return RUNNING_ON_VALGRIND != 0;
}
#else
static inline bool on_valgrind()
{
    return false;
}
#endif

// The index of the first zero byte at or after s, a byte at a time.
static inline std::size_t plain_terminator_index(const char *s)
{
    std::size_t n = 0;
    while (s[n] != '\0')
        n++;
    return n;
}

// The least of the count blocks at p, as a tree of pairs: it has a zero byte where any of them has
// one.
template <class Block, std::size_t count>
static inline typename Block::vector least_of(const char *p)
{
    static_assert((count & (count - 1)) == 0, "a power of two");
    if constexpr (count == 1)
        return Block::load(p);
    else
        return Block::least(least_of<Block, count / 2>(p),
                            least_of<Block, count / 2>(p + count / 2 * Block::size));
}

// The same. Every read is of an aligned block, or group of blocks, that holds a byte of the
// string, so a read past the terminator never crosses a page. The first block's bytes before s
// are shifted out of its mask; then single blocks up to a group boundary, a group at a time, and
// the block in the group that holds the terminator.
template <class Block>
static inline std::size_t block_terminator_index(const char *s)
{
    const std::size_t skip = reinterpret_cast<std::uintptr_t>(s) % Block::size;
    const char *p = s - skip;
    std::uint64_t zeros = Block::zeros(Block::load(p)) >> skip;
    if (zeros != 0)
        return static_cast<std::size_t>(__builtin_ctzll(zeros));

    for (p += Block::size; reinterpret_cast<std::uintptr_t>(p) % Block::group_size != 0; p += Block::size)
        if ((zeros = Block::zeros(Block::load(p))) != 0)
            return static_cast<std::size_t>(p - s + __builtin_ctzll(zeros));
    while (Block::zeros(least_of<Block, Block::group_size / Block::size>(p)) == 0)
        p += Block::group_size;
    while ((zeros = Block::zeros(Block::load(p))) == 0)
        p += Block::size;
    return static_cast<std::size_t>(p - s + __builtin_ctzll(zeros));
}

static inline std::size_t terminator_index(const char *s)
{
    if (under_memory_sanitizer || on_valgrind())
        return plain_terminator_index(s);
    return block_terminator_index<ScanBlock>(s);
}

#endif
