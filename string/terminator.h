// Finding a string's terminator 16 bytes at a time, with SSE2 (the x86-64 baseline).
#ifndef STRKIT_TERMINATOR_H
#define STRKIT_TERMINATOR_H

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>

// Under valgrind the scan takes the plain loop, which reads exactly the string's bytes: memcheck
// would report the block reads past the terminator. The client request is a few instructions that
// do nothing natively, with no symbol or library behind them; without the header, memcheck reports
// those reads in the callers' programs.
#if __has_include(<valgrind/valgrind.h>)
#include <valgrind/valgrind.h>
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

// For the functions below, which read whole aligned blocks: bytes before the string and past its
// terminator are read but ignored, which the address sanitizer cannot tell from an overrun.
#define READS_WHOLE_BLOCKS __attribute__((no_sanitize("address")))

// Bit i set where byte i of the aligned block is zero. __m128i is declared may_alias, so reading
// any bytes through it is defined for the compiler.
READS_WHOLE_BLOCKS static inline unsigned zero_bytes(const __m128i *block)
{
    return static_cast<unsigned>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_load_si128(block), _mm_setzero_si128())));
}

// The least of the eight blocks from block on: it has a zero byte where any of them has one.
READS_WHOLE_BLOCKS static inline __m128i least_of8(const __m128i *block)
{
    __m128i low = _mm_min_epu8(_mm_min_epu8(_mm_load_si128(block), _mm_load_si128(block + 1)),
                               _mm_min_epu8(_mm_load_si128(block + 2), _mm_load_si128(block + 3)));
    __m128i high = _mm_min_epu8(_mm_min_epu8(_mm_load_si128(block + 4), _mm_load_si128(block + 5)),
                                _mm_min_epu8(_mm_load_si128(block + 6), _mm_load_si128(block + 7)));
    return _mm_min_epu8(low, high);
}

// The index of the first zero byte at or after s, a byte at a time.
static inline std::size_t plain_terminator_index(const char *s)
{
    std::size_t n = 0;
    while (s[n] != '\0')
        n++;
    return n;
}

// The same. Every read is of an aligned block (16 bytes, then
// 128) that holds a byte of the string, so a read past the terminator never crosses a page.
READS_WHOLE_BLOCKS static inline std::size_t terminator_index(const char *s)
{
    if (on_valgrind())
        return plain_terminator_index(s);
    const auto start = reinterpret_cast<std::uintptr_t>(s);
    const auto *block = reinterpret_cast<const __m128i *>(s - (start & 15));
    unsigned zeros = zero_bytes(block) >> (start & 15);
    if (zeros != 0)
        return static_cast<std::size_t>(__builtin_ctz(zeros));

    // Single blocks up to a 128-byte boundary, then eight at a time.
    for (block++; reinterpret_cast<std::uintptr_t>(block) & 127; block++)
        if ((zeros = zero_bytes(block)) != 0)
            break;
    if (zeros == 0) {
        while (_mm_movemask_epi8(_mm_cmpeq_epi8(least_of8(block), _mm_setzero_si128())) == 0)
            block += 8;
        while ((zeros = zero_bytes(block)) == 0)
            block++;
    }
    return static_cast<std::size_t>(reinterpret_cast<const char *>(block) + __builtin_ctz(zeros) - s);
}

#undef READS_WHOLE_BLOCKS

#endif
