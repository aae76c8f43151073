// Finding a string's terminator a block at a time, with the blocks of the level (blocks.h).
#ifndef STRKIT_TERMINATOR_H
#define STRKIT_TERMINATOR_H

#include <cstddef>
#include <cstdint>

#include "blocks.h"

// Under valgrind and MemorySanitizer the scan takes the plain loop, which reads exactly the
// string's bytes: both would report the block reads past the terminator, of bytes that may never
// have been written. MemorySanitizer is known when compiling; valgrind is asked with its client
// request, a few instructions that do nothing natively, with no symbol or library behind them.
// STRKIT_VALGRIND (the build's option, for the level) says whether the request is made; without it,
// memcheck reports those reads in the callers' programs. valgrind runs no AVX-512 code (the CPU it
// gives the program has none, so the loader never takes the x86-64-v4 build under it), so the build
// for AVX-512 asks nothing, and saves a short copy the request's cost (HACKING.md).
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
// valgrind's own request, RUNNING_ON_VALGRIND, but for where its arguments are: the macro builds
// them in a local array, which the stack protector would guard, giving the unit a reference to
// __stack_chk_fail; here they are a constant block. Natively the rotations leave %rdi as it was
// and the exchange does nothing: a few register instructions, inline.
static inline bool on_valgrind()
{
    static const unsigned long request[6] = {VG_USERREQ__RUNNING_ON_VALGRIND, 0, 0, 0, 0, 0};
    unsigned long running = 0;
    __asm__ volatile(__SPECIAL_INSTRUCTION_PREAMBLE "xchgq %%rbx,%%rbx"
                     : "=d"(running)
                     : "a"(request), "0"(running)
                     : "cc", "memory");
    return running != 0;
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

// The scan tests group_blocks blocks at a time, a group, aligned to its size. Widths are powers of
// two, so a group of the widest blocks, and of each narrower width, lies within one page.
inline constexpr std::size_t group_blocks = 8;
template <class Block>
inline constexpr std::size_t group_size = group_blocks *Block::size;

// The byte-wise minimum of the count blocks at p, as a tree of pairs: it has a zero byte where any
// of them has one. The halves in statements of their own, so that the blocks are loaded in
// ascending order, which the hardware prefetcher follows: as two arguments of one call, gcc loads
// the second first, the group's cache lines from the last pair to the first.
template <class Block, std::size_t count>
static inline typename Block::vector bytewise_min_of(const char *p)
{
    static_assert((count & (count - 1)) == 0, "a power of two");
    if constexpr (count == 1) {
        return Block::load(p);
    } else {
        const auto low = bytewise_min_of<Block, count / 2>(p);
        const auto high = bytewise_min_of<Block, count / 2>(p + count / 2 * Block::size);
        return Block::bytewise_min(low, high);
    }
}

// Tests a group of blocks at a time from p, a group boundary, until a group holds a zero byte or p
// reaches stop (also a group boundary, or null for no stop). Returns where it stopped.
template <class Block>
static inline const char *first_group_with_zero(const char *p, const char *stop)
{
    while (p != stop && Block::zero_mask(bytewise_min_of<Block, group_blocks>(p)) == 0)
        p += group_size<Block>;
    return p;
}

// The index from s of the first zero byte in the group at p, which holds one.
template <class Block>
static inline std::size_t zero_in_group(const char *s, const char *p)
{
    std::uint64_t zeros;
    while ((zeros = Block::zero_mask(Block::load(p))) == 0)
        p += Block::size;
    return static_cast<std::size_t>(p - s + __builtin_ctzll(zeros));
}

// The index of the first zero byte at or after s, a block at a time. Every read is of an aligned
// block, or group of blocks, that holds a byte of the string, so a read past the terminator never
// crosses a page. The first block's bytes before s are shifted out of its mask; then single blocks
// up to a group boundary, a group at a time, and the block in the group that holds the terminator.
// Where Wide differs from Block, the groups are of Wide's blocks from the first page boundary
// wide_blocks_from bytes or more past s, which is a boundary of both kinds of group.
template <class Block, class Wide = Block>
static inline std::size_t block_terminator_index(const char *s)
{
    static_assert(page_size % group_size<Wide> == 0 && group_size<Wide> % group_size<Block> == 0);
    const std::size_t skip = reinterpret_cast<std::uintptr_t>(s) % Block::size;
    const char *p = s - skip;
    std::uint64_t zeros = Block::zero_mask(Block::load(p)) >> skip;
    if (zeros != 0)
        return static_cast<std::size_t>(__builtin_ctzll(zeros));

    for (p += Block::size; reinterpret_cast<std::uintptr_t>(p) % group_size<Block> != 0; p += Block::size)
        if ((zeros = Block::zero_mask(Block::load(p))) != 0)
            return static_cast<std::size_t>(p - s + __builtin_ctzll(zeros));
    if constexpr (Block::size == Wide::size) {
        return zero_in_group<Block>(s, first_group_with_zero<Block>(p, nullptr));
    } else {
        static_assert(wide_blocks_from % page_size == 0);
        const char *wide =
            s + wide_blocks_from + (page_size - reinterpret_cast<std::uintptr_t>(s) % page_size) % page_size;
        if ((p = first_group_with_zero<Block>(p, wide)) != wide)
            return zero_in_group<Block>(s, p);
        return zero_in_group<Wide>(s, first_group_with_zero<Wide>(p, nullptr));
    }
}

// Whether the scan must read exactly the string's bytes, as above. A caller that also needs
// valgrind's answer passes it on, so that a call asks once.
static inline bool must_scan_plainly(bool valgrind = on_valgrind())
{
    return under_memory_sanitizer || valgrind;
}

// The index of the terminator of s: with the level's blocks (WidthPolicy, blocks.h), or plainly.
template <class Level = LevelWidthPolicy>
static inline std::size_t terminator_index(const char *s, bool plainly)
{
    if (plainly)
        return plain_terminator_index(s);
    return block_terminator_index<typename Level::Scan, typename Level::WideScan>(s);
}

#endif
